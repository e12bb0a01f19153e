// SPDX-License-Identifier: GPL-2.0-or-later
// host_base.h - what every host back end does the same way, as the base they
// are built on: the kept picture that each present replaces and that
// repaints and screenshots read (picture.h), the keys kept from the game
// acted on (host_keys.h), the sound outputs in their order, and the
// program's end in one order. A host adds its window, its input, its clock
// and its ways of showing lines and ending the process.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/backends/core/host_keys.h"
#include "platform/backends/core/picture.h"
#include "platform/backends/core/screenshot.h"
#include "platform/core/backend.h"

namespace plat::backends {

class HostBase : public Backend {
public:
    // Keeps the frame, then has the host show it (ShowPicture).
    void Present(const Frame& frame) final;
    std::span<Output* const> AudioOutputs() final { return outputs_; }
    // The end, in the same order on every host: the screen closed
    // (CloseAtExit), the sound outputs closed (CloseSound), the screenshots
    // still being saved waited for (at most kShotsAtEnd, so that no folder or
    // disk holds the end), then the process ended (EndProcess).
    [[noreturn]] void Exit(int code) final;

protected:
    // The picture is fitted to the window by `scaling`.
    explicit HostBase(Scaling scaling) : picture_(scaling) {}

    // The host's sound outputs, in the order the hub tries them.
    void SetOutputs(std::vector<Output*> outputs) { outputs_ = std::move(outputs); }
    KeptPicture& Picture() { return picture_; }

    // One event of a host key by the rule of KeyRule (`alt` when an Alt key
    // is held), acted on: a screenshot of the kept picture saved into
    // Pictures(), the screen switched (SwitchScreen), or nothing. False when
    // the event is the game's.
    bool TakeKey(KeyKind key, bool down, bool repeat, bool alt);

    // The kept picture has changed: shows it, where the screen is open.
    virtual void ShowPicture() = 0;
    // Switches between full screen and a window (Alt+Enter).
    virtual void SwitchScreen() {}
    // Where a screenshot taken now is saved (asked on the game's thread).
    virtual PicturesFolder Pictures() { return {}; }
    // What the end closes first: the screen.
    virtual void CloseAtExit() { CloseScreen(); }
    // What the end closes next: every sound output stopped at once, each
    // given a little time to close (outputs/output.h's CloseAll).
    virtual void CloseSound();
    // Ends the process with `code`: the end's last step.
    [[noreturn]] virtual void EndProcess(int code) = 0;
    // How long the end waits for the shots still being saved.
    virtual std::chrono::milliseconds ShotsAtEnd() const { return kShotsAtEnd; }

private:
    KeptPicture picture_;
    KeyRule keys_;  // the keys the back end keeps from the game
    std::vector<Output*> outputs_;
    // Waits for the shots at the end, once a shot has been taken: a host that
    // takes none of its own (the page's) links none of the saving.
    bool (*shots_at_end_)(std::chrono::milliseconds, std::chrono::milliseconds) = nullptr;
};

}  // namespace plat::backends
