// SPDX-License-Identifier: GPL-2.0-or-later
// output_pulse.h - the sound played straight to a PulseAudio server
// (PipeWire's pipewire-pulse too), on a stream of the game's own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/outputs/threaded_output.h"

namespace plat {

// Makes the PulseAudio output; `clock` is the back end's clock in
// microseconds, which stamps each write request as it comes, and `favour`,
// called once on the thread that answers the requests, asks the host to
// schedule that thread ahead of ordinary work.
ThreadedOutput& PulseOutput(uint64_t (*clock)(), void (*favour)());

// Why the output was lost, as it tells it: the connection to the server (or
// with `stream` its stream) failed, or with `failed` false was ended, and
// libpulse's `error` for it, where there is one (not PA_OK).
std::string PulseLostWhy(bool stream, bool failed, int error);

}  // namespace plat
