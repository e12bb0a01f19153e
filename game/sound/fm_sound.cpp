// SPDX-License-Identifier: GPL-2.0-or-later
// fm_sound.cpp - the unit FmSound: the chip's register protocol (paced by
// status reads), its detection by timer 1, and the one-tone output that
// picks the chip or the PC speaker.
#include "sound/fm_sound.h"

#include "platform/hub/ports.h"
#include "platform/hub/runtime.h"

const FmPortPair FmPorts = {0x388, 0x389};
bool FmPresent = false;
bool FmEnabled = false;

namespace {

// Status reads after the index and after the data write. The chip needs
// some 3.3 us and 23 us to take them in; reads of the slow ISA port are the
// only delay the unit uses, so it paces the same on any processor.
constexpr int kReadsAfterIndex = 6;
constexpr int kReadsAfterData = 35;

constexpr uint16_t kMaxHz = 6243;  // largest whole hz whose block-7 F-number fits 10 bits

// Channel 8's instrument: modulator (offset 12h) then carrier (15h), in write order.
struct RegValue {
    uint8_t reg;
    uint8_t value;
};
constexpr RegValue kInstrument[] = {
    {0x32, 0x01}, {0x52, 0x10}, {0x72, 0xF0}, {0x92, 0x77},
    {0x35, 0x01}, {0x55, 0x00}, {0x75, 0xF0}, {0x95, 0x77},
};

void ReadStatusTimes(const FmPortPair& ports, int n) {
    for (int i = 0; i < n; ++i) (void)PortIn(ports.index);
}

// The octave for a clamped frequency: each block spans an octave up to its
// top, 64 x 2^(block - 1) hz, and block 7 takes the rest.
uint32_t BlockFor(uint16_t hz) {
    uint32_t block = 1;
    uint32_t top = 64;
    while (block < 7 && hz > top) {
        ++block;
        top *= 2;
    }
    return block;
}

}  // namespace

void FmWrite(uint8_t reg, uint8_t value, const FmPortPair& ports) {
    PortOut(ports.index, reg);
    ReadStatusTimes(ports, kReadsAfterIndex);
    PortOut(ports.data, value);
    ReadStatusTimes(ports, kReadsAfterData);
}

uint8_t FmReadStatus(const FmPortPair& ports) { return PortIn(ports.index); }

bool FmDetect(const FmPortPair& ports) {
    FmWrite(0x04, 0x60, ports);  // mask both timers
    FmWrite(0x04, 0x80, ports);  // reset the flags
    uint8_t before = FmReadStatus(ports);
    FmWrite(0x02, 0xFF, ports);  // timer 1 one step (80 us) from overflow
    FmWrite(0x04, 0x21, ports);  // start timer 1, timer 2 masked
    Delay(1);
    uint8_t after = FmReadStatus(ports);
    FmWrite(0x04, 0x60, ports);
    FmWrite(0x04, 0x80, ports);
    return (before & 0xE0) == 0x00 && (after & 0xE0) == 0xC0;
}

void FmReset(const FmPortPair& ports) {
    FmWrite(0x01, 0x20, ports);  // waveform-select enable
    for (unsigned reg = 0x02; reg <= 0xF5; ++reg) FmWrite(static_cast<uint8_t>(reg), 0x00, ports);
    FmWrite(0x01, 0x00, ports);
}

void FmNoteOn(uint16_t hz) {
    if (!FmPresent) return;
    if (hz < 1) hz = 1;
    if (hz > kMaxHz) hz = kMaxHz;
    uint32_t block = BlockFor(hz);
    // hz x 2^(20 - block) / 50000, rounded; at most 6243 x 2^19 + 25000, well inside 32 bits.
    uint32_t fnum = (uint32_t{hz} * (uint32_t{1} << (20 - block)) + 25000u) / 50000u;
    uint32_t word = fnum | (block << 10);
    for (const RegValue& rv : kInstrument) FmWrite(rv.reg, rv.value, FmPorts);
    FmWrite(0xA8, static_cast<uint8_t>(word & 0xFF), FmPorts);
    FmWrite(0xB8, static_cast<uint8_t>((word >> 8) | 0x20), FmPorts);  // key on
}

void FmNoteOff() {
    if (!FmPresent) return;
    FmWrite(0xB8, 0x00, FmPorts);
}

void PlayTone(uint16_t hz) {
    if (hz == 32767) return;  // the reserved value: leave whatever sounds alone
    if (FmPresent && FmEnabled) {
        FmNoteOn(hz);
    } else {
        Sound(hz);
    }
}

void StopTone() {
    if (FmPresent && FmEnabled) {
        FmNoteOff();
    } else {
        NoSound();
    }
}

void FmInit() {
    FmPresent = FmDetect(FmPorts);
    FmEnabled = true;
    if (FmPresent) FmReset(FmPorts);
}
