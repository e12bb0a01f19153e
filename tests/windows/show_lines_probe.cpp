// show_lines_probe.cpp - a test helper on the Win32 back end's lines for the
// user: writes the game's line for a missing mouse and ends as the game then
// does, with exit code 1.
#include "platform/backends/win32/show_lines.h"

int main() {
    plat::win32::ShowLines("Mouse not present ! Program halted.\n", true);
    return 1;
}
