// SPDX-License-Identifier: GPL-2.0-or-later
// harness.cpp - shared helpers of the game's tests.
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "game_state.h"
#include "platform/core/surface.h"
#include "platform/graphics/graph.h"
#include "platform/hub/hub.h"
#include "sound/fm_sound.h"
#include "vantrel.h"

namespace gt {

void Restart(plat::test::Options options) {
    plat::test::Fresh(options);
    ResetGameState();
    // Without the sound unit's start-up every tone goes to the speaker, whose
    // port writes the tests read back.
    FmPresent = false;
    FmEnabled = false;
}

// Drivers and fonts are registered before InitGraph so that it finds them already linked in. A
// failed ASSERT_EQ leaves only this helper: the background colour stays unset and the calling test
// runs on.
void EnterGraphics() {
    for (BgiLinked* d :
         {&CGADriverProc, &EGAVGADriverProc, &HercDriverProc, &ATTDriverProc, &PC3270DriverProc})
        RegisterBGIdriver(d);
    for (BgiLinked* f : {&GothicFontProc, &SansSerifFontProc, &SmallFontProc, &TriplexFontProc})
        RegisterBGIfont(f);
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
    SetBkColor(1);
}

// Returns only when the game halts, so whatever is to happen during the run, including the Esc
// that ends it, must be scripted beforehand.
int RunGame() {
    return plat::test::RunUntilHalt([] { VantrelMain(); });
}

// Rows come first in the array. The coordinates are not checked, so callers keep x and y on the
// surface.
int Pixel(int x, int y) { return plat::Screen().pixels[y][x]; }

void FillScreen(int colour) {
    SetFillStyle(SolidFill, colour);
    Bar(0, 0, 639, 479);
}

// The timer divisor arrives as two writes to port 42h, low byte first. For 500 Hz it is 2386,
// written as 52h and then 09h, and the event takes the time of the second write. Writes before
// `from` are still paired up, or the bytes after it could be joined wrongly.
std::vector<SpeakerEvent> SpeakerEvents(uint64_t from) {
    std::vector<SpeakerEvent> events;
    bool low_pending = false;
    uint8_t low = 0;
    for (const plat::PortAccess& a : plat::test::Ports()) {
        if (!a.write) continue;
        if (a.port == 0x42) {
            if (!low_pending) {
                low = a.value;
                low_pending = true;
                continue;
            }
            low_pending = false;
            uint32_t divisor = low | (uint32_t{a.value} << 8);
            // The timer counts a divisor of 0 as 65536, which leaves 0 free to mean silence.
            if (a.time >= from) events.push_back({a.time, divisor == 0 ? 65536u : divisor});
        } else if (a.port == 0x61 && (a.value & 3) == 0 && a.time >= from) {
            events.push_back({a.time, 0});
        }
    }
    return events;
}

namespace {

// Both limits are exclusive: x 11 to 569 and y 37 to 409 are accepted.
bool InAimBounds(int ax, int ay) { return ax > 10 && ax < 570 && ay > 36 && ay < 410; }
bool HitColour(int c) { return c != 0 && c != 8 && c != 9; }

}  // namespace

std::pair<int, int> HitSpot() {
    // Every picture lies within x -12..+24 and y -9..+10 of its reference point.
    std::pair<int, int> best{-1, -1};
    int best_dist = 1 << 30;
    // The middle of the x range -12..+24, so the search prefers a pixel near the picture's centre
    // to one on its edge. With the target at (300, 200) the ideal pixel is (306, 200), which gives
    // the aim box corner (287, 181).
    int cx = TargetX + 6, cy = TargetY;
    for (int y = TargetY - 9; y <= TargetY + 10; ++y) {
        for (int x = TargetX - 12; x <= TargetX + 24; ++x) {
            if (!HitColour(Pixel(x, y)) || !InAimBounds(x - 19, y - 19)) continue;
            int dist = std::abs(x - cx) + std::abs(y - cy);
            if (dist < best_dist) {
                best_dist = dist;
                best = {x - 19, y - 19};
            }
        }
    }
    return best;
}

std::pair<int, int> MissSpot() {
    for (int ay = 60; ay <= 400; ay += 40) {
        for (int ax = 40; ax <= 540; ax += 40) {
            int px = ax + 19, py = ay + 19;
            // Being more than 50 away along one axis is enough. Asking for colour 0 also keeps the
            // shot off earlier craters.
            if (Pixel(px, py) == 0 && (std::abs(px - TargetX) > 50 || std::abs(py - TargetY) > 50))
                return {ax, ay};
        }
    }
    return {-1, -1};
}

// The callback holds a plain pointer to this player, so the player must outlive the run.
void Player::Start(uint64_t at) {
    plat::test::At(at, [this] { Tick(); });
}

bool Player::OnScreen() const {
    // Prize (light blue), game over (black); the title while no game is set up.
    return GetBkColor() == 9 || GetBkColor() == 0 || LasersLeft == 0;
}

void Player::Tick() {
    uint64_t now = plat::test::Now();
    // Booked before anything else, so that every early return below still leaves a next look 50 ms
    // later.
    plat::test::At(now + 50 * kMs, [this] { Tick(); });
    if (each_tick) each_tick();
    if (waiting_) {
        // Settled before the screen check: the last shot takes LasersLeft from 1 to 0, which
        // already counts as a screen, and it must be counted before the return there. Any other
        // change, or 30 s without one, leaves next_ alone, so the same shot is aimed again.
        if (LasersLeft == lasers_at_click_ - 1) {
            waiting_ = false;
            ++next_;
        } else if (LasersLeft != lasers_at_click_ || now > clicked_at_ + 30 * kSec) {
            waiting_ = false;  // the click was not taken as a shot: try again
        }
    }
    if (OnScreen()) {
        if (!parked_) {
            plat::HostPointer(0, 0);
            parked_ = true;
        }
        // Looks come every 50 ms, but keys at least 3 s apart. As last_key_ starts at 0, the first
        // key comes no earlier than 3 s.
        if (now >= last_key_ + 3 * kSec) {
            plat::test::KeyTap(now, plat::test::kA);
            last_key_ = now;
        }
        return;
    }
    if (waiting_) return;
    if (next_ >= plan_.size()) {
        if (!finished_ && done) done();
        finished_ = true;
        return;
    }
    if (before_shot) before_shot(next_);
    auto [ax, ay] = plan_[next_] ? HitSpot() : MissSpot();
    if (ax < 0) {
        ADD_FAILURE() << "no spot to aim at for shot " << next_ << " (target kind " << TargetKind << " at "
                      << TargetX << ", " << TargetY << ")";
        // Esc ends the run instead of leaving it without a shot to make. Cutting the plan to next_
        // and setting finished_ keep later ticks from aiming again or calling done.
        plat::test::KeyDown(now, plat::test::kEsc);
        finished_ = true;
        plan_.resize(next_);
        return;
    }
    plat::HostPointer(ax, ay);
    parked_ = false;
    // Pressed well after the move, so the pass that sees the button has read the new position.
    plat::test::Click(now + 100 * kMs, 0, 50 * kMs);
    waiting_ = true;
    lasers_at_click_ = LasersLeft;
    clicked_at_ = now;
}

}  // namespace gt
