// SPDX-License-Identifier: GPL-2.0-or-later
// pointer_latency.cpp - how long a pointer move takes to show on the screen:
// the real game on the SDL back end (run under an X server, e.g. Xvfb at
// 640x480), the pointer moved through the XTest extension as a user's mouse
// would move it, and the time stamped from the move to the first presented
// frame whose bottom marker stands at the new place. Prints its figures.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "forwarding_backend.h"
#include "platform/backends/core/host.h"
#include "platform/hub/hub.h"
#include "sound/fm_sound.h"
#include "vantrel.h"

namespace {

constexpr int kMoves = 60;
constexpr int kMarkerRow = 459;  // the bottom marker's tip row

struct Shared {
    std::mutex m;
    int expect_tip = -1;  // tip column the next frame should show
    uint64_t moved_at = 0;
    std::vector<double> latencies_ms;
    std::atomic<bool> done{false};
};
Shared g_shared;

// The host back end, with every present time-stamped and checked for the
// marker position that the last move asked for.
class Timing final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    void Present(const plat::Frame& f) override {
        host_.Present(f);
        uint64_t now = SteadyMicros();
        int tip = -1;
        for (int x = 0; x < plat::kWidth; ++x)
            if (f.pixels[kMarkerRow][x] == 15) {
                tip = x;
                break;
            }
        std::lock_guard<std::mutex> lock(g_shared.m);
        if (g_shared.expect_tip >= 0 && tip == g_shared.expect_tip) {
            g_shared.latencies_ms.push_back(static_cast<double>(now - g_shared.moved_at) / 1000.0);
            g_shared.expect_tip = -1;
        }
    }
    [[noreturn]] void Exit(int code) override {
        std::vector<double> v;
        {
            std::lock_guard<std::mutex> lock(g_shared.m);
            v = g_shared.latencies_ms;
        }
        std::sort(v.begin(), v.end());
        if (v.empty()) {
            std::printf("pointer-to-screen latency: no move was seen on the screen\n");
        } else {
            double sum = 0;
            for (double d : v) sum += d;
            std::printf(
                "pointer-to-screen latency over %zu moves: min %.2f ms, median %.2f ms, "
                "mean %.2f ms, p95 %.2f ms, max %.2f ms\n",
                v.size(), v.front(), v[v.size() / 2], sum / static_cast<double>(v.size()),
                v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back());
        }
        std::fflush(stdout);
        ForwardingBackend::Exit(code);
    }
};

void Key(Display* d, KeySym k) {
    KeyCode c = XKeysymToKeycode(d, k);
    XTestFakeKeyEvent(d, c, True, 0);
    XTestFakeKeyEvent(d, c, False, 30);
    XFlush(d);
}

// The user: leaves the title with a key, then moves the pointer back and
// forth along the field, and ends the game with Esc.
void Player() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Key(d, XK_space);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    int screen_w = DisplayWidth(d, DefaultScreen(d));
    int scale = std::max(1, screen_w / plat::kWidth);
    for (int i = 0; i < kMoves; ++i) {
        int x = 100 + (i % 2) * 300 + i;  // inside the aim bounds
        {
            std::lock_guard<std::mutex> lock(g_shared.m);
            g_shared.expect_tip = x + 19;
            g_shared.moved_at = SteadyMicros();
        }
        XTestFakeMotionEvent(d, DefaultScreen(d), x * scale + scale / 2, 250 * scale, 0);
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
    }
    Key(d, XK_Escape);
    XCloseDisplay(d);
}

}  // namespace

int main() {
    XInitThreads();
    if (!XOpenDisplay(nullptr)) {
        std::printf("pointer-to-screen latency: skipped (no X display)\n");
        return 0;
    }
    static Timing timing(plat::HostBackend());
    plat::Start(timing);
    FmInit();
    std::thread player(Player);
    player.detach();
    VantrelMain();
}
