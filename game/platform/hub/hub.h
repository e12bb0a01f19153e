// SPDX-License-Identifier: GPL-2.0-or-later
// hub.h - the hub between the run-time services, the modelled devices and
// the back end: start-up, waits, the polling and presenting policy, and the
// calls through which a back end hands over host input.
#pragma once

#include <cstdint>

#include "platform/core/backend.h"

namespace plat {

// --- Set-up -------------------------------------------------------------

// What the machine has to sound with.
enum class SoundOutput {
    Fm,       // the FM chip answers at 388h/389h; the speaker is there too
    Speaker,  // no chip: 388h/389h are empty ports, as on a PC without the card
    Off,      // as Fm, but the audio output is never started: nothing is heard
};

// Makes `backend` the machine the platform runs on, readies the services
// and devices as they are at power-on, and holds the audio stream that the
// output, opened at the first sound unless `sound` is Off, will play. Call
// before anything else.
void Start(Backend& backend, SoundOutput sound = SoundOutput::Fm);
// Whether the FM chip answers at 388h/389h; without it both are ports
// without a device.
bool FmChipFitted();

// --- Time ---------------------------------------------------------------

// Blocks for `us` microseconds of game time, showing the screen and handling
// host events meanwhile.
void WaitFor(uint64_t us);

// --- Polling ------------------------------------------------------------

// Called by every query of an input device (keyboard buffer, controller
// port, mouse driver). Handles host events and shows a changed screen. When
// nothing has changed since the previous poll - no input, no new picture - it
// first waits for the next host input, or for a present or the audio output
// that falls due, so that the game's busy polling loops cost almost no CPU.
void Poll();
// Shows the surface now if it changed since it was last shown.
void PresentIfChanged();

// --- Host input, from the back end --------------------------------------

// A raw key event in scan code set 1: `code` with bit 7 set on release,
// `extended` for keys sent with an E0h prefix.
void HostKey(uint8_t code, bool extended);
// The pointer's position on the 640 x 480 surface, already clamped to it.
void HostPointer(int x, int y);
// A host mouse button went down or up (bit 0 left, 1 right, 2 middle).
void HostButton(uint8_t bit, bool down);
// A finger put down on, or lifted from, the surface at (x, y), already
// clamped to it; its moves come as HostPointer. While the game waits for a
// key through the run-time's key calls (KeyPressed, ReadKey: a screen that
// asks for a key), a finger put down is the Space key, held until it is
// lifted: a tap answers the screen as a key does and presses no button,
// however long it stays. Otherwise (play, which reads the controller's port)
// it is the pointer there with the left button, pressed a frame after the
// move so that the game reads the aim at the finger before the button.
void HostTouch(int x, int y, bool down);
// A key pressed and let go at once on the host's own control (an on-screen
// key), in scan code set 1: it goes down at once and comes up once the game
// has read it at the controller's port, as a key held down would be seen
// there after a shot, or else just before the host's next key or touch.
void HostKeyTap(uint8_t code, bool extended);
// The user closed the window, or the process got SIGINT, SIGTERM or SIGHUP: leave
// graphics mode and end the program with exit code 0.
[[noreturn]] void HostQuit();

}  // namespace plat
