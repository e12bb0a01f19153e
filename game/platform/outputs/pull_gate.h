// SPDX-License-Identifier: GPL-2.0-or-later
// pull_gate.h - the gate between an output's audio thread and the audio
// path: the thread pulls through it only while it is open, and closing it
// returns once no pull is under way. So the game's thread can stop an output
// at once, whatever the device or server is doing, and a device's thread
// never pulls from a stream that is being started or stopped.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace plat {

class PullGate {
public:
    // Lets the pulls through (the audio path started beforehand).
    void Open() { open_.store(true, std::memory_order_seq_cst); }
    // Stops the pulls: when this returns, no pull runs until the next Open.
    // Waits at most for a pull under way, which does no more than render.
    void Close();
    bool IsOpen() const { return open_.load(std::memory_order_acquire); }
    // On the output's audio thread: fills `frames` frames from the audio path
    // for a callback at host time `now`; false, with nothing written, while
    // the gate is closed.
    bool Pull(int16_t* out, size_t frames, uint64_t now);
    // As Pull, with up to `most` frames in all where the sound is known that
    // far, or with `whole` all of them (audio::PullAhead): the frames
    // filled, 0 while the gate is closed.
    size_t PullAhead(int16_t* out, size_t frames, size_t most, uint64_t now, size_t& known,
                     bool whole = false);
    // As Pull, but silence while closed.
    void PullOrSilence(int16_t* out, size_t frames, uint64_t now);

private:
    // The gate's Close and a pull each write their own flag and then read
    // the other's, both in one total order: at least one of them sees the
    // other, so a pull either sees the gate closed or is waited for.
    std::atomic<bool> open_{false};
    std::atomic<bool> pulling_{false};
};

}  // namespace plat
