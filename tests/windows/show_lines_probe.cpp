// SPDX-License-Identifier: GPL-2.0-or-later
// show_lines_probe.cpp - a test helper on the Win32 back end's lines for the
// user: over a blue full-screen window of its own, as the game's window is up
// when it finds no mouse, writes the game's line for a missing mouse and ends
// as the game then does, with exit code 1.
#include <windows.h>

#include "platform/backends/win32/show_lines.h"

int main() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.hbrBackground = CreateSolidBrush(RGB(0, 0, 170));
    wc.lpszClassName = "ProbeCover";
    RegisterClassA(&wc);
    HWND cover = CreateWindowExA(0, wc.lpszClassName, "Cover", WS_POPUP | WS_VISIBLE, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                 nullptr, instance, nullptr);
    SetForegroundWindow(cover);
    UpdateWindow(cover);
    plat::win32::ShowLines("Mouse not present ! Program halted.\n", true);
    return 1;
}
