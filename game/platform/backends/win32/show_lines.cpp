// SPDX-License-Identifier: GPL-2.0-or-later
// show_lines.cpp - the Win32 host of the line delivery: standard output, the
// parent's console, and the message box.
#include "platform/backends/win32/show_lines.h"

#include <windows.h>

#include <string>

#include "platform/backends/core/line_out.h"

namespace plat::win32 {
namespace {

class Win32LineHost final : public backends::LineHost {
public:
    explicit Win32LineHost(Stream stream)
        : stream_(stream == Stream::Error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE) {}
    bool WriteStream(std::string_view text) override {
        HANDLE out = GetStdHandle(stream_);
        if (!out || out == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        if (!WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) return false;
        FlushFileBuffers(out);
        return true;
    }
    bool AttachParentConsole() override { return AttachConsole(ATTACH_PARENT_PROCESS) != 0; }
    void ShowBox(std::string_view text, bool error) override {
        // Task-modal and in front: the game's full-screen window, if open,
        // neither hides the box nor takes input while it is up.
        UINT style = MB_OK | MB_TASKMODAL | MB_TOPMOST | MB_SETFOREGROUND |
                     (error ? MB_ICONERROR : MB_ICONINFORMATION);
        MessageBoxA(nullptr, std::string(text).c_str(), "Vantrel", style);
    }

private:
    DWORD stream_;
};

}  // namespace

void ShowLines(std::string_view text, bool error, Stream stream) {
    Win32LineHost host(stream);
    backends::DeliverLines(host, text, error);
}

}  // namespace plat::win32
