// SPDX-License-Identifier: GPL-2.0-or-later
// sdl_keymap_test.cpp - SDL's host keys to the set-1 events a PC keyboard
// sends, and the keys the back end keeps from the game.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/backends/sdl/keymap.h"

namespace {

// One row: a host key's press or release and the exact events it must give, in order. An empty
// `want` demands that nothing at all is sent.
struct KeyCase {
    SDL_Scancode sc;
    bool down, ctrl;
    // The code carries the release bit 0x80: A is 0x1E down and 0x9E up. The flag tells apart keys
    // that share a code: Up and keypad 8 are both 0x48, but only Up is extended.
    std::vector<std::pair<int, bool>> want;  // (code, extended)
};

TEST(SdlKeymap, HostKeysGiveTheKeyboardsSet1Events) {
    // `ctrl` is set for Pause, which then gives the extended 0x46, and for one Print Screen row,
    // which stays empty with or without it.
    const KeyCase cases[] = {
        {SDL_SCANCODE_A, true, false, {{0x1E, false}}},
        {SDL_SCANCODE_A, false, false, {{0x9E, false}}},
        {SDL_SCANCODE_ESCAPE, true, false, {{0x01, false}}},
        {SDL_SCANCODE_ESCAPE, false, false, {{0x81, false}}},
        {SDL_SCANCODE_GRAVE, true, false, {{0x29, false}}},
        {SDL_SCANCODE_F12, true, false, {{0x58, false}}},
        {SDL_SCANCODE_NONUSBACKSLASH, true, false, {{0x56, false}}},
        {SDL_SCANCODE_UP, true, false, {{0x48, true}}},
        {SDL_SCANCODE_UP, false, false, {{0xC8, true}}},
        {SDL_SCANCODE_KP_8, true, false, {{0x48, false}}},
        {SDL_SCANCODE_INSERT, true, false, {{0x52, true}}},
        {SDL_SCANCODE_KP_0, true, false, {{0x52, false}}},
        {SDL_SCANCODE_PAGEDOWN, false, false, {{0xD1, true}}},
        {SDL_SCANCODE_KP_ENTER, true, false, {{0x1C, true}}},
        {SDL_SCANCODE_KP_DIVIDE, true, false, {{0x35, true}}},
        {SDL_SCANCODE_RCTRL, false, false, {{0x9D, true}}},
        {SDL_SCANCODE_RALT, true, false, {{0x38, true}}},
        {SDL_SCANCODE_LALT, true, false, {{0x38, false}}},
        {SDL_SCANCODE_PAUSE, true, true, {{0x46, true}}},
        {SDL_SCANCODE_PRINTSCREEN, true, false, {}},
        {SDL_SCANCODE_PRINTSCREEN, false, false, {}},
        {SDL_SCANCODE_PRINTSCREEN, true, true, {}},
        {SDL_SCANCODE_F13, true, false, {}},
        {SDL_SCANCODE_AUDIOPLAY, true, false, {}},
    };
    for (const KeyCase& c : cases) {
        plat::sdl::RawKeys got = plat::sdl::ToSet1(c.sc, c.down, c.ctrl);
        std::vector<std::pair<int, bool>> seq;
        // Only the first `count` entries are taken, so comparing the vectors checks number, order,
        // code and flag together.
        for (int i = 0; i < got.count; ++i) seq.emplace_back(got.keys[i].code, got.keys[i].extended);
        EXPECT_EQ(seq, c.want) << SDL_GetScancodeName(c.sc) << (c.down ? " down" : " up");
    }
}

TEST(SdlKeymap, TheKeysTheBackEndKeepsAreKnownByTheirKind) {
    using plat::backends::KeyKind;
    // The kind is separate from the translation: F12 is a Shot here, yet ToSet1 still gives 0x58
    // for it. Near relatives must stay Other: keypad Enter is not Enter, and SysReq is not Print
    // Screen.
    const std::pair<SDL_Scancode, KeyKind> cases[] = {
        {SDL_SCANCODE_F12, KeyKind::Shot},     {SDL_SCANCODE_PRINTSCREEN, KeyKind::Shot},
        {SDL_SCANCODE_RETURN, KeyKind::Enter}, {SDL_SCANCODE_KP_ENTER, KeyKind::Other},
        {SDL_SCANCODE_F11, KeyKind::Other},    {SDL_SCANCODE_ESCAPE, KeyKind::Other},
        {SDL_SCANCODE_SYSREQ, KeyKind::Other},
    };
    for (const auto& [sc, kind] : cases) EXPECT_EQ(plat::sdl::KindOf(sc), kind) << SDL_GetScancodeName(sc);
}

}  // namespace
