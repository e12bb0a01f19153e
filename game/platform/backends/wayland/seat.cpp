// SPDX-License-Identifier: GPL-2.0-or-later
// seat.cpp - the Wayland back end's seat: the keyboard (evdev codes, the
// keymap read to tell a virtual keyboard's, the compositor's repeat) and
// the pointer, which points through the picture's fit in a window and, full
// screen, is locked where the compositor allows it and read as relative
// motion, one unit a game pixel.
#include <linux/input-event-codes.h>
#include <malloc.h>
#include <pointer-constraints-unstable-v1-client-protocol.h>
#include <relative-pointer-unstable-v1-client-protocol.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/backends/core/hid_keys.h"
#include "platform/backends/core/host_keys.h"
#include "platform/backends/wayland/keymap.h"
#include "platform/backends/wayland/private/wayland_host.h"

namespace plat::wayland {
namespace {

// The usages of the modifier keys the back end follows.
constexpr uint16_t kHidLeftCtrl = 224, kHidLeftAlt = 226, kHidRightCtrl = 228, kHidRightAlt = 230;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
void SeatCapabilities(void* data, wl_seat*, uint32_t caps) { Self(data).Capabilities(caps); }
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {SeatCapabilities, SeatName};

void PointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    Self(data).PointerEnter(serial, surface, x, y);
}
void PointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) { Self(data).PointerLeave(); }
void PointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    Self(data).PointerMotion(x, y);
}
void PointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
    Self(data).PointerButton(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
}
void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void PointerFrame(void*, wl_pointer*) {}
void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener kPointerListener = {
    PointerEnter, PointerLeave,      PointerMotion,   PointerButton,       PointerAxis,
    PointerFrame, PointerAxisSource, PointerAxisStop, PointerAxisDiscrete, nullptr};

void RelativeMotion(void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy,
                    wl_fixed_t, wl_fixed_t) {
    Self(data).RelativeMotion(dx, dy);
}
const zwp_relative_pointer_v1_listener kRelativeListener = {RelativeMotion};

void PointerLocked(void* data, zwp_locked_pointer_v1*) { Self(data).Locked(true); }
void PointerUnlocked(void* data, zwp_locked_pointer_v1*) { Self(data).Locked(false); }
const zwp_locked_pointer_v1_listener kLockedListener = {PointerLocked, PointerUnlocked};

// A keyboard's codes are the Linux input layer's, which name the keys'
// places whatever the layout, as set-1 codes do; the keymap is read only to
// tell a made-up one (a virtual keyboard's) from those (keymap.h).
void KeyboardKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    Keymap keymap;
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            keymap = ReadKeymap(static_cast<const char*>(map), size);
            munmap(map, size);
            // Reading it took some 200 kB of heap, freed again: given back.
            malloc_trim(0);
        }
    }
    close(fd);
    Self(data).SetKeymap(keymap);
}
void KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) { Self(data).KeyboardLeave(); }
void KeyboardKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    Self(data).Key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
// Alt and Ctrl are held when their keys are down or the compositor says so
// (a virtual keyboard may set modifiers without any key).
void KeyboardModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t, uint32_t, uint32_t) {
    Self(data).Modifiers(depressed);
}
void KeyboardRepeat(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
    Self(data).RepeatInfo(rate, delay);
}
const wl_keyboard_listener kKeyboardListener = {KeyboardKeymap, KeyboardEnter,     KeyboardLeave,
                                                KeyboardKey,    KeyboardModifiers, KeyboardRepeat};
#pragma GCC diagnostic pop

}  // namespace

const wl_seat_listener* SeatListener() { return &kSeatListener; }

void WaylandBackend::UpdateLock() {
    // Full screen, the pointer is locked where it is and its relative motion
    // moves the aim, one unit a game pixel; in a window it moves freely and
    // points through the fit.
    // The lock is asked for once the pointer is over the shown window: a
    // compositor (sway) activates a lock made before its surface had the
    // focus only when the focus comes anew.
    bool want = fullscreen_ && pointer_ && pointer_in_ && surface_ && conn_.globals.constraints && relative_;
    if (want && !lock_) {
        lock_ =
            zwp_pointer_constraints_v1_lock_pointer(conn_.globals.constraints, surface_, pointer_, nullptr,
                                                    ZWP_POINTER_CONSTRAINTS_V1_LIFETIME_PERSISTENT);
        zwp_locked_pointer_v1_add_listener(lock_, &kLockedListener, this);
    } else if (!want && lock_) {
        zwp_locked_pointer_v1_destroy(lock_);
        lock_ = nullptr;
        locked_ = false;
    }
}

void WaylandBackend::Capabilities(uint32_t caps) {
    bool has_pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    bool has_keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
    Globals& g = conn_.globals;
    if (has_pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(g.seat);
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
        if (g.relative) {
            relative_ = zwp_relative_pointer_manager_v1_get_relative_pointer(g.relative, pointer_);
            zwp_relative_pointer_v1_add_listener(relative_, &kRelativeListener, this);
        }
    } else if (!has_pointer && pointer_) {
        if (lock_) zwp_locked_pointer_v1_destroy(lock_);
        lock_ = nullptr;
        locked_ = false;
        if (relative_) zwp_relative_pointer_v1_destroy(relative_);
        relative_ = nullptr;
        wl_pointer_release(pointer_);
        pointer_ = nullptr;
        pointer_in_ = false;
    }
    if (has_keyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(g.seat);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    } else if (!has_keyboard && keyboard_) {
        KeyboardLeave();
        wl_keyboard_release(keyboard_);
        keyboard_ = nullptr;
    }
    UpdateLock();
}

void WaylandBackend::Pointer(double sx, double sy) {
    aim_x_ = std::clamp(sx, 0.0, kWidth - 1.0);
    aim_y_ = std::clamp(sy, 0.0, kHeight - 1.0);
    HostPointer(static_cast<int>(aim_x_), static_cast<int>(aim_y_));
    if (locked_ && lock_) {
        // Where the desktop's pointer shows again when the lock ends (a switch
        // to a window, the end): over the aim. Taken with the next commit.
        Point w = Picture().ToWindow(static_cast<int>(aim_x_), static_cast<int>(aim_y_));
        zwp_locked_pointer_v1_set_cursor_position_hint(lock_, wl_fixed_from_double(w.x / scale_),
                                                       wl_fixed_from_double(w.y / scale_));
    }
}

void WaylandBackend::Locked(bool locked) {
    locked_ = locked;
    if (debug_input_)
        Write(stderr, locked
                          ? "vantrel: input: wayland: the pointer is locked, its motion moves the aim\n"
                          : "vantrel: input: wayland: the pointer is unlocked, it points through the fit\n");
}

void WaylandBackend::PointerEnter(uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    // Over libdecor's frame the pointer is the frame's: its cursor, and its
    // motion and buttons move the window or close it, never the aim.
    if (surface != surface_) return;
    wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);  // no cursor over the game
    pointer_in_ = true;
    PointerMotion(x, y);
    UpdateLock();
}

void WaylandBackend::PointerMotion(wl_fixed_t x, wl_fixed_t y) {
    if (locked_ || !pointer_in_) return;
    int px = static_cast<int>(std::floor(wl_fixed_to_double(x) * scale_));
    int py = static_cast<int>(std::floor(wl_fixed_to_double(y) * scale_));
    Point p = Picture().ToSurface(px, py);
    Pointer(p.x, p.y);
}

void WaylandBackend::RelativeMotion(wl_fixed_t dx, wl_fixed_t dy) {
    if (!locked_) return;
    Pointer(aim_x_ + wl_fixed_to_double(dx), aim_y_ + wl_fixed_to_double(dy));
}

void WaylandBackend::PointerButton(uint32_t button, bool down) {
    if (!pointer_in_) return;
    uint8_t bit;
    switch (button) {
    case BTN_LEFT: bit = 0; break;
    case BTN_RIGHT: bit = 1; break;
    case BTN_MIDDLE: bit = 2; break;
    default: return;
    }
    HostButton(bit, down);
}

void WaylandBackend::WarpPointer(int x, int y) {
    // Wayland lets no client move the pointer; full screen the aim is the
    // back end's own, and a window's next motion reports the pointer anew.
    aim_x_ = x;
    aim_y_ = y;
}

void WaylandBackend::Key(uint32_t code, bool down) {
    if (down) {
        repeat_key_ = IsModifier(UsageOf(code)) || repeat_rate_ <= 0 ? 0 : code;
        repeat_at_ = Now() + static_cast<uint64_t>(std::max(repeat_delay_, 0)) * 1000;
    } else if (code == repeat_key_) {
        repeat_key_ = 0;
    }
    KeyEvent(code, down, false);
}

void WaylandBackend::RepeatDue() {
    if (repeat_key_ == 0 || Now() < repeat_at_) return;
    repeat_at_ = Now() + 1000000u / static_cast<unsigned>(repeat_rate_);
    KeyEvent(repeat_key_, true, true);
    events_ = true;
}

void WaylandBackend::KeyboardLeave() {
    // The keys held as the focus goes are let go, as the compositor sends
    // their releases to another window.
    repeat_key_ = 0;
    std::vector<uint32_t> held = held_;
    for (uint32_t code : held) KeyEvent(code, false, false);
    held_.clear();
    alt_[0] = alt_[1] = ctrl_[0] = ctrl_[1] = false;
    mods_ = 0;
}

void WaylandBackend::KeyEvent(uint32_t code, bool down, bool repeat) {
    uint16_t usage = UsageOf(code);
    switch (usage) {
    case kHidLeftAlt: alt_[0] = down; break;
    case kHidRightAlt: alt_[1] = down; break;
    case kHidLeftCtrl: ctrl_[0] = down; break;
    case kHidRightCtrl: ctrl_[1] = down; break;
    default: break;
    }
    bool alt = alt_[0] || alt_[1] || (mods_ & keymap_.alt_mask) != 0;
    if (TakeKey(backends::HidKind(usage), down, repeat, alt)) return;
    auto it = std::find(held_.begin(), held_.end(), code);
    if (down && it == held_.end()) held_.push_back(code);
    if (!down && it != held_.end()) held_.erase(it);
    bool ctrl = ctrl_[0] || ctrl_[1] || (mods_ & keymap_.ctrl_mask) != 0;
    if (usage == backends::kHidPause) ctrl = pause_.Ctrl(down, ctrl);
    backends::HidToSet1(usage, down, ctrl).SendTo(HostKey);
}

}  // namespace plat::wayland
