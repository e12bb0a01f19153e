// SPDX-License-Identifier: GPL-2.0-or-later
// audio_log.h - the audio log, asked for with VANTREL_DEBUG=audio: which
// output was chosen and why, the lead it granted, and each open, close, loss
// and retry with the server's or device's own reason, one line each on
// standard error. Silent unless asked for.
#pragma once

#include <string_view>

namespace plat::audiolog {

// True when `debug` (VANTREL_DEBUG's value, or null) names `word` among its
// comma-separated words.
bool DebugNames(const char* debug, std::string_view word);

// Turns the log on when `debug` (VANTREL_DEBUG's value, or null) names
// "audio" among its comma-separated words. Call on the game's thread at
// start-up, before any output runs.
void Configure(const char* debug);
bool Enabled();
// Writes "vantrel: audio: " and the formatted text as one whole line, from
// any thread. The line goes to the standard error the program started
// with, even while a library's complaints are being kept off it.
void Note(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace plat::audiolog
