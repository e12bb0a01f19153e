// SPDX-License-Identifier: GPL-2.0-or-later
// set1.cpp - the set-1 sequences of plain keys, Pause and Break.
#include "platform/backends/core/set1.h"

namespace plat::backends {

RawKeys PlainKey(uint8_t make, bool extended, bool down) {
    RawKeys r;
    r.Add(down ? make : static_cast<uint8_t>(make | 0x80), extended);
    return r;
}

RawKeys PauseKey(bool down, bool ctrl) {
    RawKeys r;
    if (ctrl) {
        r.Add(down ? 0x46 : 0xC6, true);  // Break
    } else if (down) {
        static constexpr uint8_t kPause[] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
        for (uint8_t b : kPause) r.Add(b, false);
    }
    return r;
}

}  // namespace plat::backends
