// SPDX-License-Identifier: GPL-2.0-or-later
// machine.cpp - the back end in use, the game's time line and the program's end.
#include "platform/core/machine.h"

#include <cstdlib>

namespace plat {
namespace {

// Game time may lag the clock by this much and still run on from where the
// last wait ended: the short drawing between two waits does not stretch them.
constexpr uint64_t kGameTimeSlack = 8000;

Backend* g_host = nullptr;
uint64_t g_game_time = 0;

}  // namespace

void Attach(Backend& backend) {
    g_host = &backend;
    g_game_time = backend.Now();
}

Backend& Host() { return *g_host; }
uint64_t Now() { return g_host->Now(); }

uint64_t GameTime() {
    uint64_t now = Now();
    if (now > g_game_time + kGameTimeSlack) g_game_time = now;
    return g_game_time;
}

void SetGameTime(uint64_t t) { g_game_time = t; }

void Exit(int code) {
    g_host->Exit(code);
    std::abort();  // a back end's Exit never returns
}

}  // namespace plat
