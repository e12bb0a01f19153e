// SPDX-License-Identifier: GPL-2.0-or-later
// web_output.h - the page's Web Audio output: a ScriptProcessorNode that
// pulls from the audio path on the page's main thread, on the AudioContext
// the page starts at its first click or key.
#pragma once

#include <cstdint>

#include "platform/outputs/output.h"

namespace plat {

// The page's output; `clock` is the back end's, in microseconds.
Output& WebAudioOutput(uint64_t (*clock)());

}  // namespace plat
