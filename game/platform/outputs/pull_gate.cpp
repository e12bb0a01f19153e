// SPDX-License-Identifier: GPL-2.0-or-later
// pull_gate.cpp - the gate's two sides.
#include "platform/outputs/pull_gate.h"

#include <algorithm>
#include <thread>

#include "platform/audio/audio.h"

namespace plat {

// Must not be called from inside a pull: it would spin on a flag that only its own caller can
// clear.
void PullGate::Close() {
    open_.store(false, std::memory_order_seq_cst);
    while (pulling_.load(std::memory_order_seq_cst)) std::this_thread::yield();
}

bool PullGate::Pull(int16_t* out, size_t frames, uint64_t now) {
    // Raised before open_ is read; the other way round, Close could find no pull and return while
    // this one went on to render. One flag serves one pulling thread at a time.
    pulling_.store(true, std::memory_order_seq_cst);
    bool open = open_.load(std::memory_order_seq_cst);
    if (open) audio::Pull(out, frames, now);
    pulling_.store(false, std::memory_order_release);
    return open;
}

size_t PullGate::PullAhead(int16_t* out, size_t frames, size_t most, uint64_t now, size_t& known,
                           bool whole) {
    pulling_.store(true, std::memory_order_seq_cst);
    // Zeroed first, so a closed gate reports no known sound.
    known = 0;
    size_t filled =
        open_.load(std::memory_order_seq_cst) ? audio::PullAhead(out, frames, most, now, known, whole) : 0;
    pulling_.store(false, std::memory_order_release);
    return filled;
}

void PullGate::PullOrSilence(int16_t* out, size_t frames, uint64_t now) {
    // Two samples a frame: 128 frames clear 256 values.
    if (!Pull(out, frames, now)) std::fill(out, out + 2 * frames, int16_t{0});
}

}  // namespace plat
