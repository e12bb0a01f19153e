// SPDX-License-Identifier: GPL-2.0-or-later
// wayland_keymap_test.cpp - the Wayland back end's keys: evdev codes to the
// set-1 events a PC keyboard sends, through the table the other hosts use,
// and the keymaps that say what a compositor's codes are.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backends/core/hid_keys.h"
#include "platform/backends/wayland/keymap.h"

namespace {

using plat::backends::HidKind;
using plat::backends::HidToSet1;
using plat::backends::KeyKind;
using plat::wayland::EvdevToHid;

// The set-1 make code of evdev key `code` and whether it is extended; -1 for none.
std::pair<int, bool> Make(uint32_t code) {
    plat::backends::RawKeys raw = HidToSet1(EvdevToHid(code), true, false);
    if (raw.count != 1) return {-1, false};
    return {raw.keys[0].code, raw.keys[0].extended};
}

// The Linux input layer numbers the main block, the function keys to F10
// and the keypad as set 1 does: each such code is its own make code.
TEST(WaylandKeymap, EvdevCodesOfThePcBlockAreTheirSet1Codes) {
    for (uint32_t code = KEY_ESC; code <= KEY_F12; ++code) {
        if (code == 84 || code == 85) continue;  // no key at these codes
        EXPECT_EQ(Make(code), std::make_pair(static_cast<int>(code), false)) << "evdev code " << code;
    }
}

TEST(WaylandKeymap, ExtendedKeysAndTheKeysKept) {
    const struct {
        uint32_t code;
        int make;
        bool extended;
    } cases[] = {
        {KEY_KPENTER, 0x1C, true},   {KEY_RIGHTCTRL, 0x1D, true}, {KEY_KPSLASH, 0x35, true},
        {KEY_RIGHTALT, 0x38, true},  {KEY_HOME, 0x47, true},      {KEY_UP, 0x48, true},
        {KEY_PAGEUP, 0x49, true},    {KEY_LEFT, 0x4B, true},      {KEY_RIGHT, 0x4D, true},
        {KEY_END, 0x4F, true},       {KEY_DOWN, 0x50, true},      {KEY_PAGEDOWN, 0x51, true},
        {KEY_INSERT, 0x52, true},    {KEY_DELETE, 0x53, true},    {KEY_LEFTMETA, 0x5B, true},
        {KEY_RIGHTMETA, 0x5C, true}, {KEY_COMPOSE, 0x5D, true},
    };
    for (const auto& c : cases) EXPECT_EQ(Make(c.code), std::make_pair(c.make, c.extended)) << c.code;
    EXPECT_EQ(HidToSet1(EvdevToHid(KEY_SYSRQ), true, false).count, 0);  // the BIOS takes Print Screen
    EXPECT_EQ(HidKind(EvdevToHid(KEY_SYSRQ)), KeyKind::Shot);
    EXPECT_EQ(HidKind(EvdevToHid(KEY_F12)), KeyKind::Shot);
    EXPECT_EQ(HidKind(EvdevToHid(KEY_ENTER)), KeyKind::Enter);
    EXPECT_EQ(HidKind(EvdevToHid(KEY_KPENTER)), KeyKind::Other);
    EXPECT_EQ(HidToSet1(EvdevToHid(KEY_PAUSE), true, false).count, 6);
    EXPECT_EQ(EvdevToHid(KEY_MUTE), 0);
    EXPECT_EQ(EvdevToHid(100000), 0);
    EXPECT_TRUE(plat::wayland::IsModifier(EvdevToHid(KEY_LEFTSHIFT)));
    EXPECT_TRUE(plat::wayland::IsModifier(EvdevToHid(KEY_CAPSLOCK)));
    EXPECT_FALSE(plat::wayland::IsModifier(EvdevToHid(KEY_A)));
}

// A keymap as a desktop's compositor sends it: the standard key names, and
// the layout (here French) changes nothing, the codes naming places.
TEST(WaylandKeymap, ACompositorsKeymapKeepsTheCodesPlaces) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    ASSERT_NE(context, nullptr);
    xkb_rule_names names{"evdev", "pc105", "fr", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    ASSERT_NE(keymap, nullptr);
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    std::string s(text, std::strlen(text) + 1);  // as the compositor sends it, with its NUL
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    plat::wayland::Keymap read = plat::wayland::ReadKeymap(s.data(), s.size());
    EXPECT_EQ(read.usages, plat::wayland::StandardUsages());
    EXPECT_EQ(read.alt_mask, 1u << 3);  // Mod1
    EXPECT_EQ(read.ctrl_mask, 1u << 2);
}

// A virtual keyboard's keymap (as wtype makes one) gives its codes out in
// order of the keys it types: the code of Escape on a keyboard is here space.
TEST(WaylandKeymap, AMadeUpKeymapIsReadByItsKeysyms) {
    const std::string text =
        "xkb_keymap {\n"
        "xkb_keycodes \"(unnamed)\" {\nminimum = 8;\nmaximum = 13;\n"
        "<K1> = 9;\n<K2> = 10;\n<K3> = 11;\n<K4> = 12;\n};\n"
        "xkb_types \"(unnamed)\" { include \"complete\" };\n"
        "xkb_compatibility \"(unnamed)\" { include \"complete\" };\n"
        "xkb_symbols \"(unnamed)\" {\n"
        "key <K1> {[space]};\nkey <K2> {[F12]};\nkey <K3> {[Alt_L]};\nkey <K4> {[a]};\n};\n};\n";
    plat::wayland::CodeUsages usages = plat::wayland::ReadKeymap(text.data(), text.size()).usages;
    EXPECT_EQ(usages[1], EvdevToHid(KEY_SPACE));
    EXPECT_EQ(usages[2], EvdevToHid(KEY_F12));
    EXPECT_EQ(usages[3], EvdevToHid(KEY_LEFTALT));
    EXPECT_EQ(usages[4], EvdevToHid(KEY_A));
    EXPECT_EQ(usages[5], 0);
}

TEST(WaylandKeymap, AKeymapThatCannotBeReadLeavesTheStandardCodes) {
    const std::string text = "not a keymap";
    EXPECT_EQ(plat::wayland::ReadKeymap(text.data(), text.size()).usages, plat::wayland::StandardUsages());
}

}  // namespace
