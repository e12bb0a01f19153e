// SPDX-License-Identifier: GPL-2.0-or-later
// call_wire.h - audio::Call as the page carries it from the game's wasm
// (output_web.cpp) to its audio path's (audio_thread.cpp): each call's bytes
// as they are, the calls of one wait packed one after another in one
// ArrayBuffer. Both modules are built for wasm32 from the same header, so
// the bytes mean the same on both sides; the page's JS copies them and reads
// none of them.
#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/audio/audio.h"

namespace plat::audio {

static_assert(std::is_trivially_copyable_v<Call> && std::is_standard_layout_v<Call>,
              "audio::Call crosses to the page's audio path as its bytes");
// The layout both modules share: a change to Call shows here, and in what
// each call costs on the way.
static_assert(sizeof(Call) == 48 && alignof(Call) == 8);
static_assert(offsetof(Call, op) == 0 && offsetof(Call, t) == 8 && offsetof(Call, reg) == 16 &&
              offsetof(Call, value) == 17 && offsetof(Call, spk) == 20 && offsetof(Call, rate) == 32 &&
              offsetof(Call, frames) == 36 && offsetof(Call, steady) == 40);

}  // namespace plat::audio
