// SPDX-License-Identifier: GPL-2.0-or-later
// opl_core.cpp - the one place that includes the Nuked OPL3 header, so that
// its typedefs (Bit8u and the rest) reach nothing else.
#include "platform/audio/opl_core.h"

#include "platform/audio/nuked/nuked_mono.h"

namespace plat::audio {

struct OplCore::Chip {
    opl3_chip core;
    nuked_mono mono;
};

OplCore::OplCore() : chip_(std::make_unique<Chip>()) { Reset(); }
OplCore::~OplCore() = default;

void OplCore::Reset() {
    OPL3_Reset(&chip_->core, kChipRate);
    NukedMonoReset(&chip_->mono);
    rested_ = 0;
}

void OplCore::Catch() {
    NukedMonoRest(&chip_->core, &chip_->mono, rested_);
    rested_ = 0;
}

void OplCore::Write(uint8_t reg, uint8_t value) {
    if (rested_) Catch();
    NukedMonoWrite(&chip_->core, &chip_->mono, reg, value);
}

int16_t OplCore::Generate() {
    if (rested_) Catch();
    // Without the OPL3 mode bit (register 105h) every channel feeds both
    // outputs alike, so the left one is the OPL2's mono output.
    return NukedMonoGenerate(&chip_->core, &chip_->mono);
}

bool OplCore::AtRest() const { return NukedMonoAtRest(&chip_->core, &chip_->mono) != 0; }

}  // namespace plat::audio
