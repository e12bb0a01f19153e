// SPDX-License-Identifier: GPL-2.0-or-later
// fm_chip.cpp - the chip's index latch, register file and timers. The status
// depends only on the game's time line and on what was written: never on the
// audio thread or on whether an audio device is open. The timers run on the
// same time line as the waits, so that a wait of 1 ms is a millisecond to the
// chip too, however late the host runs.
#include "platform/devices/fm_chip.h"

#include "platform/audio/audio.h"
#include "platform/core/machine.h"

namespace plat::fm {
namespace {

// Timer 1 counts in 80 us steps, timer 2 in 320 us steps, each from its
// preset up to 255; passing 255 sets its flag and reloads the preset.
struct Timer {
    uint64_t step_us;
    uint8_t flag_bit;   // status bit of the timer's flag
    uint8_t mask_bit;   // register 4 bit that masks it
    uint8_t start_bit;  // register 4 bit that starts it
    bool running = false;
    uint64_t loaded_at = 0;  // when the counter last started from the preset
    uint64_t period_us = 0;  // from that load to the overflow
};

struct Chip {
    uint8_t index = 0;
    uint8_t regs[256] = {};
    uint8_t flags = 0;  // timer flags in status bits 6 and 5
    Timer t1{80, 0x40, 0x40, 0x01};
    Timer t2{320, 0x20, 0x20, 0x02};
    std::function<uint8_t()> status_override;
};
Chip g_chip;

// Low status bits as the real part reads them.
constexpr uint8_t kStatusLowBits = 0x06;

// The time from loading the preset to passing 255.
uint64_t Period(const Timer& t) {
    uint8_t preset = g_chip.regs[&t == &g_chip.t1 ? 0x02 : 0x03];
    return (256u - preset) * t.step_us;
}

// Accounts for every overflow of `t` up to `now`: sets the flag unless the
// timer is masked and moves the reload point to the last overflow. The count
// under way keeps the preset it was loaded with; each reload takes the
// register's current one. A long gap costs one division, not a loop.
void CatchUp(Timer& t, uint64_t now) {
    if (!t.running || now - t.loaded_at < t.period_us) return;
    t.loaded_at += t.period_us;
    t.period_us = Period(t);
    t.loaded_at += (now - t.loaded_at) / t.period_us * t.period_us;
    if (!(g_chip.regs[0x04] & t.mask_bit)) g_chip.flags |= t.flag_bit;
}

void CatchUpBoth() {
    uint64_t now = GameTime();
    CatchUp(g_chip.t1, now);
    CatchUp(g_chip.t2, now);
}

void WriteControl(uint8_t value) {
    CatchUpBoth();
    if (value & 0x80) {
        // Flag reset: the chip ignores the other bits of this write.
        g_chip.flags = 0;
        return;
    }
    g_chip.regs[0x04] = value;
    uint64_t now = GameTime();
    for (Timer* t : {&g_chip.t1, &g_chip.t2}) {
        bool start = value & t->start_bit;
        // Starting a stopped timer loads its preset; a start bit written again
        // while it runs leaves the count going.
        if (start && !t->running) {
            t->loaded_at = now;
            t->period_us = Period(*t);
        }
        t->running = start;
    }
}

}  // namespace

void Reset() { g_chip = Chip{}; }

uint8_t Register(uint8_t reg) { return g_chip.regs[reg]; }

void OverrideStatus(std::function<uint8_t()> status) { g_chip.status_override = std::move(status); }

void Out(uint16_t port, uint8_t value) {
    if (port == 0x388) {
        g_chip.index = value;
        return;
    }
    switch (g_chip.index) {
    case 0x02:
    case 0x03:
        // A new preset counts from the next reload; overflows before it used the old one.
        CatchUpBoth();
        g_chip.regs[g_chip.index] = value;
        break;
    case 0x04: WriteControl(value); break;
    default: g_chip.regs[g_chip.index] = value; break;
    }
    audio::FmRegisterWritten(GameTime(), g_chip.index, value);
}

uint8_t In(uint16_t port) {
    if (port != 0x388) return 0xFF;
    if (g_chip.status_override) return g_chip.status_override();
    CatchUpBoth();
    uint8_t irq = g_chip.flags ? 0x80 : 0x00;
    return static_cast<uint8_t>(irq | g_chip.flags | kStatusLowBits);
}

}  // namespace plat::fm
