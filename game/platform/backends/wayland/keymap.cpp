// SPDX-License-Identifier: GPL-2.0-or-later
// keymap.cpp - evdev key codes to USB HID usages for the keys of a PC/AT
// enhanced keyboard.
#include "platform/backends/wayland/keymap.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <iterator>
#include <string_view>

namespace plat::wayland {
namespace {

// Usages indexed by evdev code, up to the last key a PC keyboard has (the
// Compose or menu key, KEY_COMPOSE); 0 where it has none.
constexpr uint16_t kUsage[KEY_COMPOSE + 1] = {
    // clang-format off
    0,
    // Esc, 1-9, 0, - =, Backspace, Tab
    41, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 45, 46, 42, 43,
    // Q-P, [ ], Enter, left Ctrl
    20, 26, 8, 21, 23, 28, 24, 12, 18, 19, 47, 48, 40, 224,
    // A-L, ; ' `, left Shift, backslash
    4, 22, 7, 9, 10, 11, 13, 14, 15, 51, 52, 53, 225, 49,
    // Z-M, , . /, right Shift, keypad *, left Alt, Space, Caps Lock
    29, 27, 6, 25, 5, 17, 16, 54, 55, 56, 229, 85, 226, 44, 57,
    // F1-F10, Num Lock, Scroll Lock
    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 83, 71,
    // keypad 7 8 9 - 4 5 6 + 1 2 3 0 .
    95, 96, 97, 86, 92, 93, 94, 87, 89, 90, 91, 98, 99,
    // 84: none; 85: Zenkaku/Hankaku; the non-US backslash key, F11, F12
    0, 0, 100, 68, 69,
    // 89-95: keys of Japanese keyboards
    0, 0, 0, 0, 0, 0, 0,
    // keypad Enter, right Ctrl, keypad /, Print Screen (SysRq), right Alt
    88, 228, 84, 70, 230,
    // 101: Line Feed; Home, Up, Page Up, Left, Right, End, Down, Page Down, Insert, Delete
    0, 74, 82, 75, 80, 79, 77, 81, 78, 73, 76,
    // 112-118: Macro, Mute, Volume Down and Up, Power, keypad = and +/-
    0, 0, 0, 0, 0, 0, 0,
    // Pause, 120-124: Scale, keypad comma, Hangeul, Hanja, Yen
    72, 0, 0, 0, 0, 0,
    // left GUI, right GUI, Application (menu)
    227, 231, 101,
    // clang-format on
};
static_assert(kUsage[KEY_ESC] == 41 && kUsage[KEY_ENTER] == 40 && kUsage[KEY_A] == 4 && kUsage[KEY_Z] == 29 &&
              kUsage[KEY_SPACE] == 44 && kUsage[KEY_F10] == 67 && kUsage[KEY_KPDOT] == 99 &&
              kUsage[KEY_102ND] == 100 && kUsage[KEY_F12] == 69 && kUsage[KEY_KPENTER] == 88 &&
              kUsage[KEY_SYSRQ] == 70 && kUsage[KEY_RIGHTALT] == 230 && kUsage[KEY_HOME] == 74 &&
              kUsage[KEY_DELETE] == 76 && kUsage[KEY_PAUSE] == 72 && kUsage[KEY_LEFTMETA] == 227 &&
              kUsage[KEY_COMPOSE] == 101);

}  // namespace

uint16_t EvdevToHid(uint32_t code) { return code < std::size(kUsage) ? kUsage[code] : 0; }

uint16_t KeysymToHid(uint32_t keysym) {
    // Letters and digits by their ranges, the rest by the key that gives them.
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) keysym -= XKB_KEY_a - XKB_KEY_A;
    static constexpr struct {
        uint32_t sym;
        uint32_t code;
    } kKeys[] = {
        {XKB_KEY_A, KEY_A},
        {XKB_KEY_B, KEY_B},
        {XKB_KEY_C, KEY_C},
        {XKB_KEY_D, KEY_D},
        {XKB_KEY_E, KEY_E},
        {XKB_KEY_F, KEY_F},
        {XKB_KEY_G, KEY_G},
        {XKB_KEY_H, KEY_H},
        {XKB_KEY_I, KEY_I},
        {XKB_KEY_J, KEY_J},
        {XKB_KEY_K, KEY_K},
        {XKB_KEY_L, KEY_L},
        {XKB_KEY_M, KEY_M},
        {XKB_KEY_N, KEY_N},
        {XKB_KEY_O, KEY_O},
        {XKB_KEY_P, KEY_P},
        {XKB_KEY_Q, KEY_Q},
        {XKB_KEY_R, KEY_R},
        {XKB_KEY_S, KEY_S},
        {XKB_KEY_T, KEY_T},
        {XKB_KEY_U, KEY_U},
        {XKB_KEY_V, KEY_V},
        {XKB_KEY_W, KEY_W},
        {XKB_KEY_X, KEY_X},
        {XKB_KEY_Y, KEY_Y},
        {XKB_KEY_Z, KEY_Z},
        {XKB_KEY_1, KEY_1},
        {XKB_KEY_2, KEY_2},
        {XKB_KEY_3, KEY_3},
        {XKB_KEY_4, KEY_4},
        {XKB_KEY_5, KEY_5},
        {XKB_KEY_6, KEY_6},
        {XKB_KEY_7, KEY_7},
        {XKB_KEY_8, KEY_8},
        {XKB_KEY_9, KEY_9},
        {XKB_KEY_0, KEY_0},
        {XKB_KEY_Return, KEY_ENTER},
        {XKB_KEY_Escape, KEY_ESC},
        {XKB_KEY_BackSpace, KEY_BACKSPACE},
        {XKB_KEY_Tab, KEY_TAB},
        {XKB_KEY_space, KEY_SPACE},
        {XKB_KEY_minus, KEY_MINUS},
        {XKB_KEY_equal, KEY_EQUAL},
        {XKB_KEY_bracketleft, KEY_LEFTBRACE},
        {XKB_KEY_bracketright, KEY_RIGHTBRACE},
        {XKB_KEY_backslash, KEY_BACKSLASH},
        {XKB_KEY_semicolon, KEY_SEMICOLON},
        {XKB_KEY_apostrophe, KEY_APOSTROPHE},
        {XKB_KEY_grave, KEY_GRAVE},
        {XKB_KEY_comma, KEY_COMMA},
        {XKB_KEY_period, KEY_DOT},
        {XKB_KEY_slash, KEY_SLASH},
        {XKB_KEY_Caps_Lock, KEY_CAPSLOCK},
        {XKB_KEY_F1, KEY_F1},
        {XKB_KEY_F2, KEY_F2},
        {XKB_KEY_F3, KEY_F3},
        {XKB_KEY_F4, KEY_F4},
        {XKB_KEY_F5, KEY_F5},
        {XKB_KEY_F6, KEY_F6},
        {XKB_KEY_F7, KEY_F7},
        {XKB_KEY_F8, KEY_F8},
        {XKB_KEY_F9, KEY_F9},
        {XKB_KEY_F10, KEY_F10},
        {XKB_KEY_F11, KEY_F11},
        {XKB_KEY_F12, KEY_F12},
        {XKB_KEY_Print, KEY_SYSRQ},
        {XKB_KEY_Scroll_Lock, KEY_SCROLLLOCK},
        {XKB_KEY_Pause, KEY_PAUSE},
        {XKB_KEY_Insert, KEY_INSERT},
        {XKB_KEY_Home, KEY_HOME},
        {XKB_KEY_Prior, KEY_PAGEUP},
        {XKB_KEY_Delete, KEY_DELETE},
        {XKB_KEY_End, KEY_END},
        {XKB_KEY_Next, KEY_PAGEDOWN},
        {XKB_KEY_Right, KEY_RIGHT},
        {XKB_KEY_Left, KEY_LEFT},
        {XKB_KEY_Down, KEY_DOWN},
        {XKB_KEY_Up, KEY_UP},
        {XKB_KEY_Num_Lock, KEY_NUMLOCK},
        {XKB_KEY_KP_Divide, KEY_KPSLASH},
        {XKB_KEY_KP_Multiply, KEY_KPASTERISK},
        {XKB_KEY_KP_Subtract, KEY_KPMINUS},
        {XKB_KEY_KP_Add, KEY_KPPLUS},
        {XKB_KEY_KP_Enter, KEY_KPENTER},
        {XKB_KEY_KP_End, KEY_KP1},
        {XKB_KEY_KP_Down, KEY_KP2},
        {XKB_KEY_KP_Next, KEY_KP3},
        {XKB_KEY_KP_Left, KEY_KP4},
        {XKB_KEY_KP_Begin, KEY_KP5},
        {XKB_KEY_KP_Right, KEY_KP6},
        {XKB_KEY_KP_Home, KEY_KP7},
        {XKB_KEY_KP_Up, KEY_KP8},
        {XKB_KEY_KP_Prior, KEY_KP9},
        {XKB_KEY_KP_Insert, KEY_KP0},
        {XKB_KEY_KP_Delete, KEY_KPDOT},
        {XKB_KEY_less, KEY_102ND},
        {XKB_KEY_Menu, KEY_COMPOSE},
        {XKB_KEY_Control_L, KEY_LEFTCTRL},
        {XKB_KEY_Shift_L, KEY_LEFTSHIFT},
        {XKB_KEY_Alt_L, KEY_LEFTALT},
        {XKB_KEY_Super_L, KEY_LEFTMETA},
        {XKB_KEY_Control_R, KEY_RIGHTCTRL},
        {XKB_KEY_Shift_R, KEY_RIGHTSHIFT},
        {XKB_KEY_Alt_R, KEY_RIGHTALT},
        {XKB_KEY_Super_R, KEY_RIGHTMETA},
    };
    for (const auto& k : kKeys)
        if (k.sym == keysym) return EvdevToHid(k.code);
    return 0;
}

bool IsModifier(uint16_t usage) {
    // Caps Lock, Scroll Lock, Num Lock, and the eight from left Ctrl on.
    return usage == 57 || usage == 71 || usage == 83 || (usage >= 224 && usage <= 231);
}

CodeUsages StandardUsages() {
    CodeUsages usages{};
    for (uint32_t code = 0; code < usages.size(); ++code) usages[code] = EvdevToHid(code);
    return usages;
}

Keymap ReadKeymap(const char* text, size_t size) {
    Keymap result;
    CodeUsages& usages = result.usages;
    // XKB key codes are the evdev codes plus 8.
    constexpr uint32_t kXkbOffset = 8;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context) return result;
    // The text may end in its NUL, which the parser does not take.
    while (size > 0 && text[size - 1] == '\0') --size;
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(context, text, size, XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap) {
        xkb_mod_index_t alt = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_ALT);
        xkb_mod_index_t ctrl = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
        if (alt < 32) result.alt_mask = 1u << alt;
        if (ctrl < 32) result.ctrl_mask = 1u << ctrl;
    }
    if (keymap && !(xkb_keymap_key_by_name(keymap, "ESC") == KEY_ESC + kXkbOffset &&
                    xkb_keymap_key_by_name(keymap, "SPCE") == KEY_SPACE + kXkbOffset)) {
        for (uint32_t code = 0; code < usages.size(); ++code) {
            const xkb_keysym_t* syms = nullptr;
            int n = xkb_keymap_key_get_syms_by_level(keymap, code + kXkbOffset, 0, 0, &syms);
            usages[code] = n > 0 ? KeysymToHid(syms[0]) : 0;
        }
    }
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return result;
}

}  // namespace plat::wayland
