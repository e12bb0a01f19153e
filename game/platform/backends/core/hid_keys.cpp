// SPDX-License-Identifier: GPL-2.0-or-later
// hid_keys.cpp - USB HID keyboard usages to the set-1 codes of a PC/AT
// enhanced keyboard, and the keys the back ends keep.
#include "platform/backends/core/hid_keys.h"

namespace plat::backends {
namespace {

// Marks a key sent with an E0h prefix in the table below.
constexpr uint16_t kE0 = 0x100;

// Set-1 make codes, indexed by usage up to the right GUI key; 0 for keys
// that a PC keyboard does not have.
// clang-format off
constexpr uint16_t kSet1[kHidLast + 1] = {
    // 0-3: no key
    0, 0, 0, 0,
    // A-Z
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
    // 1-9, 0
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
    // Return, Escape, Backspace, Tab, Space
    0x1C, 0x01, 0x0E, 0x0F, 0x39,
    // - = [ ] \ non-US # ; ' ` , . /
    0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35,
    // Caps Lock, F1-F12
    0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58,
    // Print Screen never reaches the keyboard (the back end saves a
    // screenshot for it); Pause has a sequence of its own; Scroll Lock
    0, 0x46, 0,
    // Insert, Home, Page Up, Delete, End, Page Down, Right, Left, Down, Up
    kE0 | 0x52, kE0 | 0x47, kE0 | 0x49, kE0 | 0x53, kE0 | 0x4F, kE0 | 0x51,
    kE0 | 0x4D, kE0 | 0x4B, kE0 | 0x50, kE0 | 0x48,
    // Num Lock, keypad / * - + Enter
    0x45, kE0 | 0x35, 0x37, 0x4A, 0x4E, kE0 | 0x1C,
    // keypad 1-9, 0, .
    0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53,
    // non-US \, Application (menu)
    0x56, kE0 | 0x5D,
    // 102-223: keys of other keyboards
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // left Ctrl, Shift, Alt, GUI; right Ctrl, Shift, Alt, GUI
    0x1D, 0x2A, 0x38, kE0 | 0x5B, kE0 | 0x1D, 0x36, kE0 | 0x38, kE0 | 0x5C,
};
// clang-format on
static_assert(kSet1[kHidReturn] == 0x1C && kSet1[82] == (kE0 | 0x48) && kSet1[100] == 0x56 &&
              kSet1[224] == 0x1D);

}  // namespace

RawKeys HidToSet1(uint16_t usage, bool down, bool ctrl) {
    if (usage == kHidPause) return PauseKey(down, ctrl);
    if (usage > kHidLast) return {};
    uint16_t entry = kSet1[usage];
    if (entry == 0) return {};
    return PlainKey(static_cast<uint8_t>(entry & 0x7F), (entry & kE0) != 0, down);
}

KeyKind HidKind(uint16_t usage) {
    switch (usage) {
    case kHidF12:
    case kHidPrintScreen: return KeyKind::Shot;
    case kHidReturn: return KeyKind::Enter;
    default: return KeyKind::Other;
    }
}

}  // namespace plat::backends
