// SPDX-License-Identifier: GPL-2.0-or-later
// web_output.h - the page's Web Audio output: the audio path pulled on the
// page's main thread into a ring an AudioWorklet plays, on the AudioContext
// the page starts at its first click or key.
#pragma once

#include "platform/outputs/output.h"

namespace plat {

// The page's output.
Output& WebAudioOutput();

}  // namespace plat
