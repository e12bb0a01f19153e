// SPDX-License-Identifier: GPL-2.0-or-later
// backend_web.cpp - the web back end: the page's canvas that shows the surface
// at the fit of the native back ends, Pointer Events and keys handed to the
// platform, the page's monotonic clock, waits that give the page back to the
// browser until their deadline or the next input, the Web Audio output, and
// the program's end shown on the page. The page's side is backend_web.js.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/core/fit.h"
#include "platform/backends/core/host.h"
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
// The next input event: its kind (0 when there is none), its numbers in
// `args` and, for a key or an on-screen key, its KeyboardEvent.code in `code`.
int vt_host_next(int* args, char* code, int code_size);
uint32_t vt_host_time_of_day(void);
void vt_host_line(const char* text, int size);
// Stops listening and tells the page that the program ended with `code`.
void vt_host_end(int code);
}

namespace plat::web {
namespace {

using backends::Fit;
using backends::Layout;
using backends::Point;

uint64_t Clock() { return static_cast<uint64_t>(emscripten_get_now() * 1000.0); }

// The kinds of vt_host_next.
enum Kind { kNone = 0, kMove = 1, kButton = 2, kKey = 3, kResize = 4, kTouch = 5, kScreenKey = 6 };

class WebBackend final : public Backend {
public:
    WebBackend() : rgba_(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u), outputs_{&WebAudioOutput()} {}
    uint64_t Now() override { return Clock(); }
    void Pump() override { Drain(); }
    void WaitEvent(uint64_t deadline) override;
    bool OpenScreen() override;
    void CloseScreen() override;
    void Present(const Frame& frame) override;
    std::span<Output* const> AudioOutputs() override { return outputs_; }
    bool HasPointer() override { return true; }
    // A page cannot move the host's pointer: the game's follows it from its next move.
    void WarpPointer(int, int) override {}
    uint32_t TimeOfDay() override { return vt_host_time_of_day(); }
    void WriteOut(std::string_view text) override {
        vt_host_line(text.data(), static_cast<int>(text.size()));
    }
    [[noreturn]] void Exit(int code) override;

private:
    // Handles every pending event; true when there was one.
    bool Drain();
    void Handle(int kind, const int* args, const char* code);
    void Place();

    bool open_ = false;
    bool break_down_ = false;  // Pause went down as Break (with Ctrl)
    backends::Layout layout_;
    std::vector<uint32_t> rgba_;  // the picture last presented, as the canvas takes it
    Output* outputs_[1];
};

bool WebBackend::OpenScreen() {
    if (open_) return true;
    if (!vt_host_open()) return false;
    open_ = true;
    Place();
    vt_host_show(reinterpret_cast<const uint8_t*>(rgba_.data()));
    return true;
}

void WebBackend::CloseScreen() {
    if (!open_) return;
    std::fill(rgba_.begin(), rgba_.end(), 0xFF000000u);
    vt_host_show(reinterpret_cast<const uint8_t*>(rgba_.data()));
}

void WebBackend::Place() {
    int w = 0, h = 0;
    vt_host_size(&w, &h);
    layout_ = Fit(w, h, Scaling::Auto);
    vt_host_place(layout_.x, layout_.y, layout_.w, layout_.h, layout_.enlarge);
}

void WebBackend::Present(const Frame& frame) {
    FrameToArgb(frame, rgba_.data(), kWidth);
    // 0xAARRGGBB to the bytes R, G, B, A of the canvas's image data.
    for (uint32_t& p : rgba_) p = 0xFF000000u | (p & 0xFF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    if (open_) vt_host_show(reinterpret_cast<const uint8_t*>(rgba_.data()));
}

void WebBackend::Handle(int kind, const int* args, const char* code) {
    switch (kind) {
    case kMove: {
        Point p = backends::WindowToSurface(layout_, args[0], args[1]);
        HostPointer(p.x, p.y);
        return;
    }
    case kButton: {
        Point p = backends::WindowToSurface(layout_, args[0], args[1]);
        HostPointer(p.x, p.y);
        HostButton(static_cast<uint8_t>(args[2]), args[3] != 0);
        return;
    }
    case kKey: {
        bool down = args[0] != 0;
        bool ctrl = args[1] != 0;
        std::string_view name(code);
        if (name == "Pause") {
            if (down) break_down_ = ctrl;
            ctrl = break_down_;
        }
        backends::RawKeys raw = ToSet1(name, down, ctrl);
        for (int i = 0; i < raw.count; ++i) HostKey(raw.keys[i].code, raw.keys[i].extended);
        return;
    }
    case kResize: Place(); return;
    case kTouch: {
        // What a finger is to the game (a key or the left button) is the hub's to say.
        Point p = backends::WindowToSurface(layout_, args[0], args[1]);
        HostTouch(p.x, p.y, args[2] != 0);
        return;
    }
    case kScreenKey: {
        backends::RawKeys raw = ToSet1(code, true, false);
        for (int i = 0; i < raw.count; ++i) HostKeyTap(raw.keys[i].code, raw.keys[i].extended);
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

void WebBackend::Exit(int code) {
    CloseAll(outputs_);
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
