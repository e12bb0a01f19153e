// SPDX-License-Identifier: GPL-2.0-or-later
// harness.h - shared helpers of the game's tests: a fresh machine and game
// state, the speaker's tones read back from the port record, screen probes,
// and a scripted player that aims, fires and answers the screens.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/backends/test/test_backend.h"

namespace gt {

using plat::test::kMs;
constexpr uint64_t kSec = 1000 * kMs;

// Power-on machine on the test back end, game state all zero, tones on the speaker.
void Restart(plat::test::Options options = {});
// Graphics mode with the play field's blue background, as start-up leaves it.
void EnterGraphics();
// Runs the main program after the sound unit's start-up; returns the exit code.
int RunGame();

// The pixel's colour index on the surface.
int Pixel(int x, int y);
// Fills the whole surface with one colour index.
void FillScreen(int colour);

// A change of the speaker: the timer divisor it sounds, or 0 when switched off.
struct SpeakerEvent {
    uint64_t time;
    uint32_t divisor;
};
// Every speaker change recorded in the port trace at or after `from`.
std::vector<SpeakerEvent> SpeakerEvents(uint64_t from = 0);
// The divisor Sound(hz) programs.
inline uint32_t Divisor(uint16_t hz) { return 1193181u / hz; }

// An aim box corner (AimX, AimY) whose aim point lies on a pixel of the
// current target that a shot hits; {-1, -1} when none is within the aim bounds.
std::pair<int, int> HitSpot();
// An aim box corner whose aim point is plain background, well away from the target.
std::pair<int, int> MissSpot();

// Plays like a person: before each planned shot aims at the target (true) or
// away from it (false) and clicks the left button, waits for the shot's laser
// to be counted, and answers the prize, game-over and title screens with a key.
// On a screen it parks the pointer outside the aim bounds.
class Player {
public:
    explicit Player(std::vector<bool> plan) : plan_(std::move(plan)) {}
    // Starts playing at virtual time `at`.
    void Start(uint64_t at);
    // Shots fired so far.
    size_t Shots() const { return next_; }

    std::function<void(size_t)> before_shot;  // called with the shot's index before aiming
    std::function<void()> each_tick;          // called on every look at the game
    std::function<void()> done;               // called once, in play, after the last shot

private:
    void Tick();
    bool OnScreen() const;

    std::vector<bool> plan_;
    size_t next_ = 0;
    bool waiting_ = false;
    int lasers_at_click_ = 0;
    uint64_t clicked_at_ = 0;
    uint64_t last_key_ = 0;
    bool finished_ = false;
    bool parked_ = false;
};

}  // namespace gt
