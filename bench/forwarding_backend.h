// SPDX-License-Identifier: GPL-2.0-or-later
// forwarding_backend.h - a back end that hands every call to another one, for
// measurements that watch the host back end from outside: override the calls
// to time-stamp, and the rest goes through unchanged.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/backend.h"

// The steady clock in microseconds, for time stamps taken outside the platform.
inline uint64_t SteadyMicros() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

class ForwardingBackend : public plat::Backend {
public:
    explicit ForwardingBackend(plat::Backend& host) : host_(host) {}
    uint64_t Now() override { return host_.Now(); }
    void Pump() override { host_.Pump(); }
    void WaitEvent(uint64_t deadline) override { host_.WaitEvent(deadline); }
    bool OpenScreen() override { return host_.OpenScreen(); }
    void CloseScreen() override { host_.CloseScreen(); }
    void Present(const plat::Frame& frame) override { host_.Present(frame); }
    uint64_t FrameInterval() const override { return host_.FrameInterval(); }
    std::span<plat::Output* const> AudioOutputs() override { return host_.AudioOutputs(); }
    bool HasPointer() override { return host_.HasPointer(); }
    void WarpPointer(int x, int y) override { host_.WarpPointer(x, y); }
    uint32_t TimeOfDay() override { return host_.TimeOfDay(); }
    void WriteOut(std::string_view text) override { host_.WriteOut(text); }
    [[noreturn]] void Exit(int code) override {
        host_.Exit(code);
        std::abort();  // the host's Exit never returns
    }

protected:
    plat::Backend& host_;
};
