// SPDX-License-Identifier: GPL-2.0-or-later
// backend_web.cpp - the web back end (the browser's page, built with
// Emscripten), on the shared host base of backends/core (host_base.h). The
// page's side is backend_web.js. It implements:
// - platform: the page's screen area, full screen or not as the page asks
//   (Alt+Enter and the screenshot keys are the page's own); the program's
//   lines and its end shown on the page.
// - renderer: the kept picture on the page's canvas, placed at the fit of
//   the native back ends; the browser scales it.
// - input: Pointer Events, touches and keys by KeyboardEvent.code (keymap),
//   and the page's on-screen keys.
// - clock: the page's monotonic clock; waits that give the page back to the
//   browser until their deadline or the next input (ASYNCIFY).
// - sound outputs: Web Audio.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/core/host.h"
#include "platform/backends/core/host_base.h"
#include "platform/backends/web/event_kind.h"
#include "platform/backends/web/keymap.h"
#include "platform/hub/hub.h"
#include "platform/outputs/web/output_web.h"

// The page's side (backend_web.js).
extern "C" {
// Takes the page's canvas and starts listening to its input; 0 when the
// canvas gives no 2D context.
int vt_host_open(void);
// The size of the page's screen area in device pixels.
void vt_host_size(int* w, int* h);
// Places the canvas over the picture's rectangle, in device pixels.
void vt_host_place(int x, int y, int w, int h, int enlarge);
// Shows 640 x 480 RGBA pixels on the canvas.
void vt_host_show(const uint8_t* rgba);
// Gives the page back to the browser for up to `ms` milliseconds (forever
// when negative), or until an input event comes.
void vt_host_wait(double ms);
// The next input event: its kind (event_kind.h; kNone when there is none),
// its numbers in `args` and, for a key or an on-screen key, its
// KeyboardEvent.code in `code`.
int vt_host_next(int* args, char* code, int code_size);
uint32_t vt_host_time_of_day(void);
void vt_host_line(const char* text, int size);
// Stops listening and tells the page that the program ended with `code`.
void vt_host_end(int code);
}

namespace plat::web {
namespace {

using backends::Layout;
using backends::Point;

uint64_t Clock() { return static_cast<uint64_t>(emscripten_get_now() * 1000.0); }

class WebBackend final : public backends::HostBase {
public:
    WebBackend() : HostBase(Scaling::Auto), rgba_(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u) {
        SetOutputs({&WebAudioOutput()});
    }
    uint64_t Now() override { return Clock(); }
    void Pump() override { Drain(); }
    void WaitEvent(uint64_t deadline) override;
    bool OpenScreen() override;
    void CloseScreen() override;
    bool HasPointer() override { return true; }
    // A page cannot move the host's pointer: the game's follows it from its next move.
    void WarpPointer(int, int) override {}
    uint32_t TimeOfDay() override { return vt_host_time_of_day(); }
    void WriteOut(std::string_view text) override {
        vt_host_line(text.data(), static_cast<int>(text.size()));
    }

private:
    void ShowPicture() override {
        if (open_) Show();
    }
    // The page keeps the last picture on its canvas past the end.
    void CloseAtExit() override {}
    [[noreturn]] void EndProcess(int code) override;
    // Shows the kept picture on the canvas.
    void Show();
    // Handles every pending event; true when there was one.
    bool Drain();
    void Handle(int kind, const int* args, const char* code);
    void Place();

    bool open_ = false;
    backends::PauseLatch pause_;
    std::vector<uint32_t> rgba_;  // the kept picture as the canvas takes it
};

void WebBackend::Show() {
    Picture().ToRgba(rgba_.data());
    vt_host_show(reinterpret_cast<const uint8_t*>(rgba_.data()));
}

bool WebBackend::OpenScreen() {
    if (open_) return true;
    if (!vt_host_open()) return false;
    open_ = true;
    // Placed only: the canvas stays as the page has it until the game's
    // first present, which is the first picture drawn on it.
    Place();
    return true;
}

void WebBackend::CloseScreen() {
    if (!open_) return;
    Picture().Clear();
    Show();
}

void WebBackend::Place() {
    int w = 0, h = 0;
    vt_host_size(&w, &h);
    Picture().Fit(w, h);
    const Layout& l = Picture().Placed();
    vt_host_place(l.x, l.y, l.w, l.h, l.enlarge);
}

void WebBackend::Handle(int kind, const int* args, const char* code) {
    switch (kind) {
    case kMove: {
        Point p = Picture().ToSurface(args[0], args[1]);
        HostPointer(p.x, p.y);
        return;
    }
    case kButton: {
        Point p = Picture().ToSurface(args[0], args[1]);
        HostPointer(p.x, p.y);
        HostButton(static_cast<uint8_t>(args[2]), args[3] != 0);
        return;
    }
    case kKey: {
        bool down = args[0] != 0;
        bool ctrl = args[1] != 0;
        std::string_view name(code);
        if (name == "Pause") ctrl = pause_.Ctrl(down, ctrl);
        ToSet1(name, down, ctrl).SendTo(HostKey);
        return;
    }
    case kResize: Place(); return;
    case kTouch: {
        // What a finger is to the game (a key or the left button) is the hub's to say.
        Point p = Picture().ToSurface(args[0], args[1]);
        HostTouch(p.x, p.y, args[2] != 0);
        return;
    }
    case kScreenKey: {
        ToSet1(code, true, false).SendTo(HostKeyTap);
        return;
    }
    default: return;
    }
}

bool WebBackend::Drain() {
    bool any = false;
    int args[4];
    char code[32];
    for (int kind; (kind = vt_host_next(args, code, sizeof code)) != kNone;) {
        Handle(kind, args, code);
        any = true;
    }
    return any;
}

void WebBackend::WaitEvent(uint64_t deadline) {
    if (Drain()) return;
    uint64_t now = Now();
    if (now >= deadline) return;
    vt_host_wait(deadline == UINT64_MAX ? -1.0 : static_cast<double>(deadline - now) / 1000.0);
    Drain();
}

void WebBackend::EndProcess(int code) {
    vt_host_end(code);
    // Unwinds the program's stack back to the page without running the
    // destructors on it; the page starts a fresh instance to play again.
    emscripten_force_exit(code);
    __builtin_unreachable();
}

}  // namespace
}  // namespace plat::web

namespace plat {

Backend& HostBackend(const HostSettings&) {
    static web::WebBackend backend;
    return backend;
}

void HostMessage(std::string_view text, bool) { vt_host_line(text.data(), static_cast<int>(text.size())); }

}  // namespace plat
