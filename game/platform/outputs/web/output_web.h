// SPDX-License-Identifier: GPL-2.0-or-later
// output_web.h - the page's Web Audio output: the devices' calls forwarded
// to the page's audio path on its audio thread, on the AudioContext the page
// starts at its first click or key.
#pragma once

#include "platform/outputs/output.h"

namespace plat {

// The page's output.
Output& WebAudioOutput();

}  // namespace plat
