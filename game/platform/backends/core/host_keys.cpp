// SPDX-License-Identifier: GPL-2.0-or-later
// host_keys.cpp - the rule for the keys a host back end keeps from the game.
#include "platform/backends/core/host_keys.h"

namespace plat::backends {

KeyUse KeyRule::Take(KeyKind key, bool down, bool repeat, bool alt) {
    switch (key) {
    case KeyKind::Shot: return down && !repeat ? KeyUse::Shot : KeyUse::Swallow;
    case KeyKind::Enter:
        if (down && !repeat && alt) {
            enter_taken_ = true;
            return KeyUse::Fullscreen;
        }
        if (!enter_taken_) return KeyUse::Game;
        if (!down) enter_taken_ = false;
        return KeyUse::Swallow;
    case KeyKind::Other: break;
    }
    return KeyUse::Game;
}

}  // namespace plat::backends
