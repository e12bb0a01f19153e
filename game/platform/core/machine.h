// SPDX-License-Identifier: GPL-2.0-or-later
// machine.h - the machine every layer of the platform stands on: the back end
// in use, its clock, the game's one time line, and the end of the program.
#pragma once

#include <cstdint>

#include "platform/core/backend.h"

namespace plat {

// Makes `backend` the machine in use, its time line starting at its clock.
void Attach(Backend& backend);
// The back end in use.
Backend& Host();

// Steady time in microseconds, from the back end.
uint64_t Now();
// The game's own time line: advanced exactly by each wait, so that a wait
// begun just after another one starts where it ended. Sound events are
// stamped with it, which keeps every tone exactly as long as its wait.
uint64_t GameTime();
// Moves the time line on to `t`: a wait that ends there.
void SetGameTime(uint64_t t);

// Ends the program with `code`: the back end stops its sound outputs and
// ends the process.
[[noreturn]] void Exit(int code);

}  // namespace plat
