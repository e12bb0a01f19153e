// SPDX-License-Identifier: GPL-2.0-or-later
// opl_core.h - a thin owner of the Nuked OPL3 synthesis core, run as an OPL2
// at the chip's own rate. Only this interface reaches the core.
#pragma once

#include <cstdint>
#include <memory>

namespace plat::audio {

// The chip's sample rate: its 14.318 MHz / 4 clock divided by 72.
constexpr uint32_t kChipRate = 49716;

class OplCore {
public:
    // A core in its power-on state.
    OplCore();
    ~OplCore();
    OplCore(const OplCore&) = delete;
    OplCore& operator=(const OplCore&) = delete;
    // Back to the power-on state.
    void Reset();
    // Writes register `reg` (below 100h: the OPL2's bank only).
    void Write(uint8_t reg, uint8_t value);
    // The next mono sample at kChipRate.
    int16_t Generate();
    // True while every channel's envelope has ended: until the next write
    // the chip then puts out only its silent floor (0 or -1 on each
    // operator), and Rest may stand for Generate.
    bool AtRest() const;
    // The chip's clock runs `samples` samples on at rest without making
    // them: the core is not stepped, and its state is moved on at once
    // before the next Write or Generate, exactly where that many Generate
    // calls would have left it. Only while AtRest.
    void Rest(uint64_t samples) { rested_ += samples; }

private:
    struct Chip;
    // Makes the samples rested since the last Write or Generate.
    void Catch();
    std::unique_ptr<Chip> chip_;
    uint64_t rested_ = 0;
};

}  // namespace plat::audio
