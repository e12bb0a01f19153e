// SPDX-License-Identifier: GPL-2.0-or-later
// opl_core.cpp - the one place that includes the Nuked OPL3 header; its
// typedefs clash with the rest of AdPlug's, so nothing else sees them.
#include "platform/audio/opl_core.h"

extern "C" {
#include <adplug/nukedopl.h>
}

namespace plat::audio {

struct OplCore::Chip {
    opl3_chip core;
};

OplCore::OplCore() : chip_(std::make_unique<Chip>()) { Reset(); }
OplCore::~OplCore() = default;

void OplCore::Reset() { OPL3_Reset(&chip_->core, kChipRate); }

void OplCore::Write(uint8_t reg, uint8_t value) { OPL3_WriteReg(&chip_->core, reg, value); }

int16_t OplCore::Generate() {
    // Without the OPL3 mode bit (register 105h) every channel feeds both
    // outputs alike, so the left one is the OPL2's mono output.
    Bit16s frame[2];
    OPL3_Generate(&chip_->core, frame);
    return frame[0];
}

}  // namespace plat::audio
