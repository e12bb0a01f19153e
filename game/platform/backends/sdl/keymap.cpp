// SPDX-License-Identifier: GPL-2.0-or-later
// keymap.cpp - SDL's scan codes to set-1 codes: SDL numbers the keys by their
// USB HID usage, so the shared usage table (platform/backends/core/hid_keys.h)
// serves them as they are.
#include "platform/backends/sdl/keymap.h"

#include "platform/backends/core/hid_keys.h"

namespace plat::sdl {

static_assert(SDL_SCANCODE_RETURN == backends::kHidReturn && SDL_SCANCODE_F12 == backends::kHidF12 &&
              SDL_SCANCODE_PRINTSCREEN == backends::kHidPrintScreen &&
              SDL_SCANCODE_PAUSE == backends::kHidPause && SDL_SCANCODE_UP == 82 &&
              SDL_SCANCODE_NONUSBACKSLASH == 100 && SDL_SCANCODE_LCTRL == 224 &&
              SDL_SCANCODE_RGUI == backends::kHidLast);

RawKeys ToSet1(SDL_Scancode sc, bool down, bool ctrl) {
    if (sc < 0 || sc > SDL_SCANCODE_RGUI) return {};
    return backends::HidToSet1(static_cast<uint16_t>(sc), down, ctrl);
}

backends::KeyKind KindOf(SDL_Scancode sc) {
    if (sc < 0 || sc > SDL_SCANCODE_RGUI) return backends::KeyKind::Other;
    return backends::HidKind(static_cast<uint16_t>(sc));
}

}  // namespace plat::sdl
