// SPDX-License-Identifier: GPL-2.0-or-later
// keymap.h - a browser key's KeyboardEvent.code to the set-1 sequence a PC/AT
// enhanced keyboard sends for the same key.
#pragma once

#include <string_view>

#include "platform/backends/core/set1.h"

namespace plat::web {

// The raw events of the key named `code` ("KeyA", "ArrowUp", "Pause") going
// down or up, with Ctrl held when `ctrl`; none for keys a PC keyboard does
// not have, and for Print Screen, which the back end takes for a screenshot.
backends::RawKeys ToSet1(std::string_view code, bool down, bool ctrl);

}  // namespace plat::web
