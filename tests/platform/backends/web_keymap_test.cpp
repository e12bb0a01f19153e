// SPDX-License-Identifier: GPL-2.0-or-later
// web_keymap_test.cpp - the browser's KeyboardEvent.code names to the set-1
// events a PC keyboard sends, the same as the desktop back ends send.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "platform/backends/web/keymap.h"

namespace {

// One browser key event and the codes it must give. An empty want means that the event sends
// nothing at all.
struct KeyCase {
    std::string_view code;
    bool down, ctrl;
    std::vector<std::pair<int, bool>> want;  // (code, extended)
};

TEST(WebKeymap, KeyCodesGiveTheKeyboardsSet1Events) {
    // A release is the make code plus 80h: KeyA goes down as 1Eh and comes up as 9Eh. Only the
    // extended flag tells ArrowUp (48h, true) from Numpad8 (48h, false). Pause without Ctrl sends
    // six codes on the press and none on the release; with Ctrl held it is one extended code each
    // way, 46h and C6h. Names that have no sequence here, the empty name among them, must give an
    // empty one.
    const KeyCase cases[] = {
        {"KeyA", true, false, {{0x1E, false}}},
        {"KeyA", false, false, {{0x9E, false}}},
        {"KeyZ", true, false, {{0x2C, false}}},
        {"Escape", true, false, {{0x01, false}}},
        {"Escape", false, false, {{0x81, false}}},
        {"Backquote", true, false, {{0x29, false}}},
        {"Digit1", true, false, {{0x02, false}}},
        {"Digit0", true, false, {{0x0B, false}}},
        {"F1", true, false, {{0x3B, false}}},
        {"F10", true, false, {{0x44, false}}},
        {"F12", true, false, {{0x58, false}}},
        {"IntlBackslash", true, false, {{0x56, false}}},
        {"ArrowUp", true, false, {{0x48, true}}},
        {"ArrowUp", false, false, {{0xC8, true}}},
        {"Numpad8", true, false, {{0x48, false}}},
        {"Insert", true, false, {{0x52, true}}},
        {"Numpad0", true, false, {{0x52, false}}},
        {"PageDown", false, false, {{0xD1, true}}},
        {"NumpadEnter", true, false, {{0x1C, true}}},
        {"NumpadDivide", true, false, {{0x35, true}}},
        {"ControlRight", false, false, {{0x9D, true}}},
        {"AltRight", true, false, {{0x38, true}}},
        {"AltLeft", true, false, {{0x38, false}}},
        {"ShiftRight", true, false, {{0x36, false}}},
        {"Space", true, false, {{0x39, false}}},
        {"Pause", true, true, {{0x46, true}}},
        {"Pause", false, true, {{0xC6, true}}},
        {"Pause",
         true,
         false,
         {{0xE1, false}, {0x1D, false}, {0x45, false}, {0xE1, false}, {0x9D, false}, {0xC5, false}}},
        {"Pause", false, false, {}},
        {"PrintScreen", true, false, {}},
        {"PrintScreen", false, false, {}},
        {"F13", true, false, {}},
        {"MediaPlayPause", true, false, {}},
        {"", true, false, {}},
    };
    for (const KeyCase& c : cases) {
        plat::backends::RawKeys got = plat::web::ToSet1(c.code, c.down, c.ctrl);
        std::vector<std::pair<int, bool>> seq;
        // Only the first count entries of keys belong to the result, so only they are copied.
        // Comparing whole vectors then checks number and order as well: one code too many fails.
        for (int i = 0; i < got.count; ++i) seq.emplace_back(got.keys[i].code, got.keys[i].extended);
        EXPECT_EQ(seq, c.want) << c.code << (c.down ? " down" : " up");
    }
}

}  // namespace
