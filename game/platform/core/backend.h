// SPDX-License-Identifier: GPL-2.0-or-later
// backend.h - what a back end (SDL2, Win32, the test back end) gives the
// platform: a clock, a screen to show frames on, its sound outputs, host input
// and the exit. Back ends know PC devices, never game rules: they hand raw key
// codes and pointer positions to the hub (platform/hub/hub.h) and show
// the frames it gives them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/surface.h"

namespace plat {

class Output;

// How a host back end fits the 640 x 480 picture to its screen or window:
// whole factors with nearest neighbour, sharp scaling to the largest 4:3
// area (a whole factor's enlargement filtered down to it), or the choice
// between the two by the screen's size (platform/backends/core/fit.h).
enum class Scaling { Auto, Whole, Sharp };

class Backend {
public:
    virtual ~Backend() = default;
    // Monotonic time in microseconds; may be called from any thread.
    virtual uint64_t Now() = 0;
    // Handles pending host events (feeding the hub's input calls) without blocking.
    virtual void Pump() = 0;
    // Blocks until host events have been handled or Now() >= deadline,
    // whichever comes first.
    virtual void WaitEvent(uint64_t deadline) = 0;
    // Opens the screen for graphics mode; false when no display can be had.
    virtual bool OpenScreen() = 0;
    // Closes it again (back to the text console).
    virtual void CloseScreen() = 0;
    // Shows a frame; kept by the back end to repaint on expose or resize.
    virtual void Present(const Frame& frame) = 0;
    // Shortest time between two presents, in microseconds (a display frame).
    virtual uint64_t FrameInterval() const { return 16667; }
    // The sound outputs the host has, in the order the hub tries them
    // (platform/outputs/output.h); none, and the program runs silent.
    virtual std::span<Output* const> AudioOutputs() { return {}; }
    // True when the host has a pointing device the mouse driver can stand on.
    virtual bool HasPointer() = 0;
    // Places the host pointer over surface pixel (x, y).
    virtual void WarpPointer(int x, int y) = 0;
    // Hundredths of a second since midnight, local time, to seed the random generator.
    virtual uint32_t TimeOfDay() = 0;
    // Writes a line (already ending in '\n') to standard output and flushes it.
    virtual void WriteOut(std::string_view text) = 0;
    // Ends the process (or, in tests, the program run) with the exit code.
    [[noreturn]] virtual void Exit(int code) = 0;
};

}  // namespace plat
