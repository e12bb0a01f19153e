// SPDX-License-Identifier: GPL-2.0-or-later
// keyboard.cpp - the keyboard controller's data port and the BIOS key handler
// with its type-ahead buffer, translating set-1 scan codes on a US layout.
#include "platform/devices/keyboard.h"

#include <deque>

namespace plat::kbd {
namespace {

// Characters of the keys with scan codes 00h-39h: unshifted, then shifted.
// 0 marks a key without a character (modifiers, and codes with no key).
constexpr char kPlain[0x3A + 1] =
    "\0\x1b"
    "1234567890-=\b\t"
    "qwertyuiop[]\r\0"
    "asdfghjkl;'`\0\\"
    "zxcvbnm,./\0*\0 ";
constexpr char kShift[0x3A + 1] =
    "\0\x1b"
    "!@#$%^&*()_+\b\t"
    "QWERTYUIOP{}\r\0"
    "ASDFGHJKL:\"~\0|"
    "ZXCVBNM<>?\0*\0 ";

constexpr uint8_t kCtrl = 0x1D, kLShift = 0x2A, kRShift = 0x36, kAlt = 0x38, kCaps = 0x3A;
constexpr uint8_t kNumLock = 0x45, kScrollLock = 0x46;
constexpr int kBufferKeys = 15;  // the BIOS's 32-byte ring keeps one slot free

struct State {
    std::deque<uint8_t> raw;
    uint8_t port60 = 0;
    bool prefix_e0 = false;
    bool ctrl = false, lshift = false, rshift = false, alt = false, caps = false;
    Key buffer[kBufferKeys + 1] = {};
    int head = 0, tail = 0;
    bool brk = false;
};
State g_kbd;

void Push(uint8_t ascii, uint8_t scan) {
    int next = (g_kbd.tail + 1) % (kBufferKeys + 1);
    if (next == g_kbd.head) return;  // full: the BIOS drops the key (and would beep)
    g_kbd.buffer[g_kbd.tail] = {ascii, scan};
    g_kbd.tail = next;
}

bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

// An E0h-prefixed make code: the enhanced keyboard's own keys.
void MakeExtended(uint8_t code) {
    if (code == 0x46 && g_kbd.ctrl) {  // Ctrl+Break
        BufferClear();
        Push(0, 0);
        g_kbd.brk = true;
        return;
    }
    // Keypad Enter and keypad slash.
    if (code == 0x1C) {
        Push(g_kbd.ctrl ? '\n' : '\r', 0x1C);
        return;
    }
    if (code == 0x35) {
        Push('/', 0x35);
        return;
    }
    // Cursor and editing keys of the enhanced keyboard give no character.
    if (code == 0x47 || code == 0x48 || code == 0x49 || code == 0x4B || code == 0x4D || code == 0x4F ||
        code == 0x50 || code == 0x51 || code == 0x52 || code == 0x53)
        Push(0, code);
}

// A key of the main block (codes 01h-39h): its character as Shift, Caps
// Lock, Ctrl and Alt make it, or nothing for the keys without one.
void MakeCharacter(uint8_t code, bool shift) {
    char c = shift ? kShift[code] : kPlain[code];
    if (c == 0) return;
    // Alt+key: no character, the scan code.
    if (g_kbd.alt) {
        Push(0, code);
        return;
    }
    if (g_kbd.ctrl) {
        char lower = kPlain[code];
        if (IsLetter(lower))
            Push(static_cast<uint8_t>(lower - 'a' + 1), code);
        else if (code == 0x1C)
            Push('\n', code);
        else if (code == 0x0E)
            Push(0x7F, code);
        else if (code == 0x01)
            Push(0x1B, code);
        return;
    }
    if (g_kbd.caps && IsLetter(kPlain[code])) c = shift ? kPlain[code] : kShift[code];
    Push(static_cast<uint8_t>(c), code);
}

// F1-F10 give a scan code of their own with Shift, Ctrl or Alt held; F11
// and F12 the same code whatever is held. None gives a character.
void MakeFunctionKey(uint8_t code, bool shift) {
    if (code == 0x57 || code == 0x58) {  // F11, F12
        Push(0, static_cast<uint8_t>(code + 0x2E));
        return;
    }
    uint8_t scan = code;
    if (shift) scan = static_cast<uint8_t>(code + 0x19);
    if (g_kbd.ctrl) scan = static_cast<uint8_t>(code + 0x23);
    if (g_kbd.alt) scan = static_cast<uint8_t>(code + 0x2D);
    Push(0, scan);
}

// The keypad (codes 47h-53h): digits with Shift, cursor keys otherwise;
// minus and plus always.
void MakeKeypad(uint8_t code, bool shift) {
    static constexpr char kPad[] = "789-456+1230.";
    char c = kPad[code - 0x47];
    if (shift || c == '-' || c == '+')
        Push(static_cast<uint8_t>(c), code);
    else
        Push(0, code);
}

// The BIOS's handling of one make code (release codes only update modifiers).
void Make(uint8_t code, bool extended) {
    if (extended) {
        MakeExtended(code);
        return;
    }
    if (code == kCaps) {
        g_kbd.caps = !g_kbd.caps;
        return;
    }
    if (code == kNumLock || code == kScrollLock) return;
    bool shift = g_kbd.lshift || g_kbd.rshift;
    if (code <= 0x39)
        MakeCharacter(code, shift);
    else if ((code >= 0x3B && code <= 0x44) || code == 0x57 || code == 0x58)
        MakeFunctionKey(code, shift);
    else if (code >= 0x47 && code <= 0x53)
        MakeKeypad(code, shift);
}

void Handle(uint8_t byte) {
    if (byte == 0xE0) {
        g_kbd.prefix_e0 = true;
        return;
    }
    bool extended = g_kbd.prefix_e0;
    g_kbd.prefix_e0 = false;
    bool release = byte & 0x80;
    uint8_t code = byte & 0x7F;
    if (code == kCtrl) {
        g_kbd.ctrl = !release;
        return;
    }
    if (code == kAlt) {
        g_kbd.alt = !release;
        return;
    }
    if (!extended && code == kLShift) {
        g_kbd.lshift = !release;
        return;
    }
    if (!extended && code == kRShift) {
        g_kbd.rshift = !release;
        return;
    }
    if (code == kLShift || code == kRShift) return;  // fake shifts around extended keys
    if (!release) Make(code, extended);
}

}  // namespace

void Reset() { g_kbd = State{}; }
bool QueueRaw(uint8_t byte) {
    bool kept = g_kbd.raw.size() < kRawQueueBytes;
    if (!kept) {
        // The oldest key event goes whole: an E0h prefix with its code.
        bool prefix = g_kbd.raw.front() == 0xE0;
        g_kbd.raw.pop_front();
        if (prefix && !g_kbd.raw.empty()) g_kbd.raw.pop_front();
    }
    g_kbd.raw.push_back(byte);
    return kept;
}
bool RawPending() { return !g_kbd.raw.empty(); }

bool DeliverOne() {
    if (g_kbd.raw.empty()) return false;
    g_kbd.port60 = g_kbd.raw.front();
    g_kbd.raw.pop_front();
    Handle(g_kbd.port60);
    // An E0h prefix is half of one key event: deliver the code with it.
    if (g_kbd.port60 == 0xE0 && !g_kbd.raw.empty()) DeliverOne();
    return true;
}

void DeliverAll() {
    while (DeliverOne()) {
    }
}

uint8_t DataPort() { return g_kbd.port60; }
bool BufferEmpty() { return g_kbd.head == g_kbd.tail; }

Key BufferTake() {
    Key k = g_kbd.buffer[g_kbd.head];
    g_kbd.head = (g_kbd.head + 1) % (kBufferKeys + 1);
    return k;
}

void BufferClear() { g_kbd.head = g_kbd.tail = 0; }
bool BreakPending() { return g_kbd.brk; }
void ClearBreak() { g_kbd.brk = false; }

}  // namespace plat::kbd
