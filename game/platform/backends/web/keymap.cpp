// SPDX-License-Identifier: GPL-2.0-or-later
// keymap.cpp - KeyboardEvent.code names to the set-1 codes of a PC/AT
// enhanced keyboard.
#include "platform/backends/web/keymap.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace plat::web {
namespace {

// Marks a key sent with an E0h prefix in the table below.
constexpr uint16_t kE0 = 0x100;

// One table row. The prefix mark sits at bit 8, above any scan code here, so one number holds
// both: ArrowUp is 0x148, code 48h with the prefix.
struct Entry {
    std::string_view code;
    uint16_t set1;
};

// Sorted by name, for a binary search.
// clang-format off
constexpr Entry kKeys[] = {
    {"AltLeft", 0x38}, {"AltRight", kE0 | 0x38}, {"ArrowDown", kE0 | 0x50}, {"ArrowLeft", kE0 | 0x4B},
    {"ArrowRight", kE0 | 0x4D}, {"ArrowUp", kE0 | 0x48}, {"Backquote", 0x29}, {"Backslash", 0x2B},
    {"Backspace", 0x0E}, {"BracketLeft", 0x1A}, {"BracketRight", 0x1B}, {"CapsLock", 0x3A},
    {"Comma", 0x33}, {"ContextMenu", kE0 | 0x5D}, {"ControlLeft", 0x1D}, {"ControlRight", kE0 | 0x1D},
    {"Delete", kE0 | 0x53}, {"Digit0", 0x0B}, {"Digit1", 0x02}, {"Digit2", 0x03}, {"Digit3", 0x04},
    {"Digit4", 0x05}, {"Digit5", 0x06}, {"Digit6", 0x07}, {"Digit7", 0x08}, {"Digit8", 0x09},
    {"Digit9", 0x0A}, {"End", kE0 | 0x4F}, {"Enter", 0x1C}, {"Equal", 0x0D}, {"Escape", 0x01},
    {"F1", 0x3B}, {"F10", 0x44}, {"F11", 0x57}, {"F12", 0x58}, {"F2", 0x3C}, {"F3", 0x3D},
    {"F4", 0x3E}, {"F5", 0x3F}, {"F6", 0x40}, {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43},
    {"Home", kE0 | 0x47}, {"Insert", kE0 | 0x52}, {"IntlBackslash", 0x56},
    {"KeyA", 0x1E}, {"KeyB", 0x30}, {"KeyC", 0x2E}, {"KeyD", 0x20}, {"KeyE", 0x12}, {"KeyF", 0x21},
    {"KeyG", 0x22}, {"KeyH", 0x23}, {"KeyI", 0x17}, {"KeyJ", 0x24}, {"KeyK", 0x25}, {"KeyL", 0x26},
    {"KeyM", 0x32}, {"KeyN", 0x31}, {"KeyO", 0x18}, {"KeyP", 0x19}, {"KeyQ", 0x10}, {"KeyR", 0x13},
    {"KeyS", 0x1F}, {"KeyT", 0x14}, {"KeyU", 0x16}, {"KeyV", 0x2F}, {"KeyW", 0x11}, {"KeyX", 0x2D},
    {"KeyY", 0x15}, {"KeyZ", 0x2C}, {"MetaLeft", kE0 | 0x5B}, {"MetaRight", kE0 | 0x5C},
    {"Minus", 0x0C}, {"NumLock", 0x45}, {"Numpad0", 0x52}, {"Numpad1", 0x4F}, {"Numpad2", 0x50},
    {"Numpad3", 0x51}, {"Numpad4", 0x4B}, {"Numpad5", 0x4C}, {"Numpad6", 0x4D}, {"Numpad7", 0x47},
    {"Numpad8", 0x48}, {"Numpad9", 0x49}, {"NumpadAdd", 0x4E}, {"NumpadDecimal", 0x53},
    {"NumpadDivide", kE0 | 0x35}, {"NumpadEnter", kE0 | 0x1C}, {"NumpadMultiply", 0x37},
    {"NumpadSubtract", 0x4A}, {"PageDown", kE0 | 0x51}, {"PageUp", kE0 | 0x49}, {"Period", 0x34},
    {"Quote", 0x28}, {"ScrollLock", 0x46}, {"Semicolon", 0x27}, {"ShiftLeft", 0x2A},
    {"ShiftRight", 0x36}, {"Slash", 0x35}, {"Space", 0x39}, {"Tab", 0x0F},
};
// clang-format on

constexpr bool Sorted() {
    // Each name must be strictly less than the next, so a name listed twice fails as well as one
    // out of place. The order is by character, not by number: F10, F11 and F12 come between F1 and
    // F2.
    for (size_t i = 1; i < std::size(kKeys); ++i)
        if (!(kKeys[i - 1].code < kKeys[i].code)) return false;
    return true;
}
// A misplaced row stops the build here; at run time the binary search would just miss some keys.
static_assert(Sorted());

}  // namespace

// Pause is answered before the search because it sends a sequence, which a row of one code cannot
// hold; it is also the only key for which `ctrl` matters.
backends::RawKeys ToSet1(std::string_view code, bool down, bool ctrl) {
    if (code == "Pause") return backends::PauseKey(down, ctrl);
    // Finds the first row whose name is not less than `code`, which need not be a match.
    auto it = std::lower_bound(std::begin(kKeys), std::end(kKeys), code,
                               [](const Entry& e, std::string_view c) { return e.code < c; });
    // "PrintScreen" lands on the "Quote" row and an empty name on "AltLeft"; both differ from the
    // row found, so they give no events. The end test must come first, as a name past "Tab" has no
    // row to read.
    if (it == std::end(kKeys) || it->code != code) return {};
    // Splits the row again: 0x148 becomes code 48h and extended true. The mask drops the prefix
    // mark and leaves bit 7 clear, the bit that tells a release from a press in set 1; the
    // direction goes separately in `down`.
    return backends::PlainKey(static_cast<uint8_t>(it->set1 & 0x7F), (it->set1 & kE0) != 0, down);
}

}  // namespace plat::web
