// SPDX-License-Identifier: GPL-2.0-or-later
// fm_sound.h - the unit FmSound: tones on the FM synthesiser chip (OPL2
// register set) at ports 388h/389h when one answers at start, on the PC
// speaker otherwise.
#pragma once

#include <cstdint>

// A pair of byte-wide I/O ports: element 0 takes the register number and
// gives the chip's status, element 1 takes the register value.
struct FmPortPair {
    uint16_t index;
    uint16_t data;
};

// The AdLib ports, 388h and 389h; fixed for the whole run.
extern const FmPortPair FmPorts;
// True when FmInit found the chip; never changed afterwards.
extern bool FmPresent;
// Sends tones to the chip when it is present; FmInit sets it.
extern bool FmEnabled;

// Writes one chip register: index, 6 status reads, value, 35 status reads.
void FmWrite(uint8_t reg, uint8_t value, const FmPortPair& ports);
// Reads the chip's status byte once (bit 7 IRQ, 6 timer 1, 5 timer 2).
uint8_t FmReadStatus(const FmPortPair& ports);
// Runs the timer-1 test; true when the flags were clear before and IRQ+timer 1 (not 2) after.
bool FmDetect(const FmPortPair& ports);
// Clears the chip: 01h <- 20h, 02h..F5h <- 0, 01h <- 0 (246 writes).
void FmReset(const FmPortPair& ports);
// Sounds hz (clamped to 1..6243) on channel 8 with the unit's instrument; nothing without the chip.
void FmNoteOn(uint16_t hz);
// Keys channel 8 off (B8h <- 0); nothing without the chip.
void FmNoteOff();

// Starts the tone (or changes its pitch) on the selected output; ignores 32767.
void PlayTone(uint16_t hz);
// Stops the tone on the selected output.
void StopTone();
// The unit's start-up: detects the chip, sets FmEnabled, clears the chip when found.
void FmInit();
