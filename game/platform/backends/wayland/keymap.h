// SPDX-License-Identifier: GPL-2.0-or-later
// keymap.h - the Linux input layer's key codes (evdev, as a Wayland
// compositor sends them) as USB HID usages, which the shared table turns
// into set-1 codes (platform/backends/core/hid_keys.h), and the keymap that
// says what a compositor's codes are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace plat::wayland {

// The usage of evdev key `code`; 0 for a key a PC keyboard does not have.
uint16_t EvdevToHid(uint32_t code);

// The usage of the key that gives X keysym `keysym` on a US keyboard at its
// first level; 0 for none.
uint16_t KeysymToHid(uint32_t keysym);

// True for the usages of the modifier and lock keys, which a PC keyboard
// never repeats.
bool IsModifier(uint16_t usage);

// The usage of each key code (evdev) of a keyboard.
using CodeUsages = std::array<uint16_t, 256>;

// The codes of a keyboard whose keymap is the standard one: each code names
// its key's place (EvdevToHid).
CodeUsages StandardUsages();

// What a keymap says: each code's usage, and the bits of the Alt and Ctrl
// modifiers in wl_keyboard.modifiers' masks (XKB's Mod1 and Control where
// the keymap says nothing else).
struct Keymap {
    CodeUsages usages = StandardUsages();
    uint32_t alt_mask = 1u << 3;
    uint32_t ctrl_mask = 1u << 2;
};

// The XKB keymap `text` (`size` bytes, as wl_keyboard.keymap hands it):
// where its key names are the standard ones (ESC at code 1, SPCE at 57),
// StandardUsages(); else, as with a virtual keyboard that makes up a keymap
// of its own, each code's usage by the keysym at its first level
// (KeysymToHid). The standard keymap where it cannot be read. No compose
// table is read.
Keymap ReadKeymap(const char* text, size_t size);

}  // namespace plat::wayland
