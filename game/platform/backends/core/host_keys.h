// SPDX-License-Identifier: GPL-2.0-or-later
// host_keys.h - the keys a host back end keeps from the game: the screenshot
// keys, F12 and Print Screen, and Alt+Enter, which switches between full
// screen and a window; and what Pause's release is sent as.
#pragma once

namespace plat::backends {

// What a host key is to KeyRule.
enum class KeyKind {
    Other,  // any key the game may see
    Shot,   // F12 or Print Screen
    Enter,  // the main Enter key (Return)
};

// What the back end does with one key event.
enum class KeyUse {
    Game,        // hands it to the game as the keyboard's set-1 events
    Shot,        // saves a screenshot
    Fullscreen,  // switches between full screen and a window
    Swallow,     // nothing: a repeat or the release of a key the back end took
};

// The back end's keys, the same on every host. A screenshot key saves a
// picture when it goes down (its repeats and its release do nothing), and
// the game never sees it: on a PC the BIOS's print-screen routine takes
// Print Screen before the keyboard buffer, and F12 stands in for it on
// desktops that keep Print Screen for their own screenshot tool. Enter with
// Alt held switches the screen; the repeats and the release of that Enter
// stay the back end's too, so the game sees no Enter it did not see go down.
class KeyRule {
public:
    // One event of `key`: `down` or up, `repeat` for a held key's repeats,
    // `alt` when an Alt key is held.
    KeyUse Take(KeyKind key, bool down, bool repeat, bool alt);

private:
    bool enter_taken_ = false;  // the Enter now down switched the screen
};

// Pause goes down as Break when Ctrl is held (set1.h's PauseKey), and its
// release is sent as what it went down as, whatever Ctrl is by then.
class PauseLatch {
public:
    // The Ctrl to send one event of Pause with, `down` or up, while Ctrl is
    // held or not (`ctrl`).
    bool Ctrl(bool down, bool ctrl) {
        if (down) break_down_ = ctrl;
        return break_down_;
    }

private:
    bool break_down_ = false;  // Pause went down as Break
};

}  // namespace plat::backends
