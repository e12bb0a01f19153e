// SPDX-License-Identifier: GPL-2.0-or-later
// output_waveout.h - the sound played on Windows' waveOut device.
#pragma once

#include <cstdint>

#include "platform/outputs/threaded_output.h"

namespace plat {

// Makes the waveOut output; `clock` is the back end's clock in microseconds,
// which stamps each buffer as it is filled.
ThreadedOutput& WaveOutOutput(uint64_t (*clock)());

}  // namespace plat
