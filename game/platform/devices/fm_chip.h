// SPDX-License-Identifier: GPL-2.0-or-later
// fm_chip.h - the FM synthesiser chip (OPL2 register set) at ports 388h/389h:
// an index latch, a register file, and the two timers that drive the status
// byte on the game's time line. Every register write also goes, stamped with
// the game's time, to the audio path, which makes the sound.
#pragma once

#include <cstdint>
#include <functional>

namespace plat::fm {

// Power-on state: index and every register 0, timers stopped, flags clear.
void Reset();
// Port 388h latches the register number; 389h writes the latched register.
void Out(uint16_t port, uint8_t value);
// Port 388h reads the status byte (timers caught up first); 389h reads FFh.
uint8_t In(uint16_t port);
// The value last written to a register.
uint8_t Register(uint8_t reg);

// Test seam: while set, status reads return `status()` instead of the model's.
void OverrideStatus(std::function<uint8_t()> status);

}  // namespace plat::fm
