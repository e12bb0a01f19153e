// SPDX-License-Identifier: GPL-2.0-or-later
// quit_signals.h - SIGINT, SIGTERM and SIGHUP end the Linux hosts' program
// as closing its window does, within a second whatever the display does.
#pragma once

namespace plat::backends {

// From this call on, each of SIGINT, SIGTERM and SIGHUP sets QuitSignalled(),
// makes QuitWakeFd() readable for good and runs `wake` (when given) on a
// thread of its own; unless the process has ended 1 s after the signal, a
// watcher thread then ends it with exit code 0 (std::_Exit), so that a
// display that does not answer cannot hold the end. Call it once.
void CatchQuitSignals(void (*wake)() = nullptr);

// A quit signal has come: the game's thread ends the program (HostQuit).
bool QuitSignalled();

// A descriptor to poll beside the display's connection: readable from the
// first quit signal on, never read. -1 before CatchQuitSignals.
int QuitWakeFd();

}  // namespace plat::backends
