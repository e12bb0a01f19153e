// SPDX-License-Identifier: GPL-2.0-or-later
// host_base.cpp - the present, the host keys and the end that every host
// back end shares.
#include "platform/backends/core/host_base.h"

#include <cstdlib>

#include "platform/outputs/output.h"

namespace plat::backends {

void HostBase::Present(const Frame& frame) {
    picture_.Keep(frame);
    ShowPicture();
}

bool HostBase::TakeKey(KeyKind key, bool down, bool repeat, bool alt) {
    switch (keys_.Take(key, down, repeat, alt)) {
    case KeyUse::Shot:
        SaveShot(picture_.Argb(), Pictures());
        shots_at_end_ = &WaitForShots;
        return true;
    case KeyUse::Fullscreen: SwitchScreen(); return true;
    case KeyUse::Swallow: return true;
    case KeyUse::Game: break;
    }
    return false;
}

void HostBase::CloseSound() { CloseAll(outputs_); }

void HostBase::Exit(int code) {
    CloseAtExit();
    CloseSound();
    if (shots_at_end_) shots_at_end_(ShotsAtEnd(), kCleanUpAtEnd);
    EndProcess(code);
    std::abort();  // EndProcess never returns
}

}  // namespace plat::backends
