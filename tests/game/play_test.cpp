// SPDX-License-Identifier: GPL-2.0-or-later
// play_test.cpp - the play loop through the whole program: status line, aim
// bounds, markers, buttons, Esc, and whole games played to their ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game_state.h"
#include "harness.h"
#include "platform/graphics/graph.h"
#include "platform/hub/hub.h"
#include "platform/hub/runtime.h"

namespace {

using gt::kMs;
using gt::kSec;

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        gt::Restart();
        plat::test::KeyTap(1 * kSec, plat::test::kA);  // leaves the title
    }
    // Ends the run with Esc at `t`; expects exit code 0, nothing printed, text mode back.
    static void EndWithEscAt(uint64_t t) {
        plat::test::KeyDown(t, plat::test::kEsc);
        EXPECT_EQ(gt::RunGame(), 0);
        EXPECT_EQ(plat::test::Output(), "");
        EXPECT_FALSE(plat::test::Current().screen_open_);
    }
};

// The first status line shows the aim point of the centred mouse; the markers
// are copied so that their tips point at it.
TEST_F(PlayTest, FirstPassShowsTheCentredAim) {
    plat::test::At(2 * kSec, [] {
        EXPECT_EQ(AimXText, "339");
        EXPECT_EQ(AimYText, "259");
        EXPECT_EQ(gt::Pixel(339, 459), 15);
        EXPECT_EQ(gt::Pixel(339, 458), 0);
        EXPECT_EQ(gt::Pixel(323, 479), 15);
        EXPECT_EQ(gt::Pixel(355, 479), 15);
        EXPECT_EQ(gt::Pixel(322, 479), 0);
        EXPECT_EQ(gt::Pixel(356, 479), 0);
        EXPECT_EQ(gt::Pixel(619, 260), 15);
        EXPECT_EQ(gt::Pixel(618, 260), 0);
        EXPECT_EQ(gt::Pixel(639, 244), 15);
        EXPECT_EQ(gt::Pixel(639, 243), 0);
        EXPECT_EQ(gt::Pixel(639, 276), 15);
        EXPECT_EQ(gt::Pixel(639, 277), 0);
        bool yellow_text = false;
        for (int x = 0; x < 640; ++x) yellow_text |= gt::Pixel(x, 15) == 14;
        EXPECT_TRUE(yellow_text);
    });
    EndWithEscAt(3 * kSec);
}

// Only x 11-569 and y 37-409 are taken; outside them the readings are stored
// but nothing moves, and Esc still ends the program. Each case changes one
// coordinate from the centre, since x and y are read as separate samples.
TEST_F(PlayTest, AimBoundsAtTheirEdges) {
    struct Case {
        int x, y;
        bool accepted;
    };
    const Case kCases[] = {{10, 240, false}, {11, 240, true}, {569, 240, true}, {570, 240, false},
                           {320, 36, false}, {320, 37, true}, {320, 409, true}, {320, 410, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        SetUp();
        plat::test::PointerAt(2 * kSec, c.x, c.y);
        plat::test::At(3 * kSec, [c] {
            EXPECT_EQ(AimX, c.x);
            EXPECT_EQ(AimY, c.y);
            if (c.accepted) {
                EXPECT_EQ(AimXText, std::to_string(c.x + 19));
                EXPECT_EQ(AimYText, std::to_string(c.y + 19));
                EXPECT_EQ(gt::Pixel(c.x + 19, 459), 15);
                EXPECT_EQ(gt::Pixel(619, c.y + 20), 15);
            } else {
                EXPECT_EQ(AimXText, "339");
                EXPECT_EQ(AimYText, "259");
                EXPECT_EQ(gt::Pixel(339, 459), 15);
                EXPECT_EQ(gt::Pixel(619, 260), 15);
            }
        });
        EndWithEscAt(4 * kSec);
    }
}

// Only the left button alone fires; every shot costs a laser; a miss changes nothing else.
TEST_F(PlayTest, ButtonValuesAndTheShot) {
    struct Case {
        uint16_t bits;
        bool fires;
    };
    for (Case c : {Case{1, true}, Case{2, false}, Case{3, false}, Case{5, false}}) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.bits);
        SetUp();
        plat::test::At(1500 * kMs, [] {
            auto [ax, ay] = gt::MissSpot();
            plat::HostPointer(ax, ay);
        });
        for (uint8_t b = 0; b < 3; ++b) {
            if (c.bits & (1u << b)) {
                plat::test::ButtonDown(2 * kSec, b);
                plat::test::ButtonUp(2100 * kMs, b);
            }
        }
        int16_t target_x = 0, target_y = 0;
        plat::test::At(1900 * kMs, [&] {
            target_x = TargetX;
            target_y = TargetY;
        });
        plat::test::At(19 * kSec, [&, c] {
            EXPECT_EQ(LasersLeft, c.fires ? 29 : 30);
            EXPECT_EQ(TargetsLeft, 15);
            EXPECT_EQ(NewTarget, 0);
            EXPECT_EQ(ShotHit, 0);
            EXPECT_EQ(TargetX, target_x);
            EXPECT_EQ(TargetY, target_y);
            EXPECT_EQ(gt::Pixel(AimX + 19, AimY + 19), c.fires ? 8 : 0);  // the crater
        });
        EndWithEscAt(20 * kSec);
    }
}

// Esc ends the program only while the play loop reads the mouse, and only
// while it is still down: a tap that ends a screen is gone by then.
TEST_F(PlayTest, EscapeEndsPlayWhenSeenByTheMouseReading) {
    struct Case {
        const char* name;
        std::function<void()> script;
        uint64_t ends_at;
    };
    const Case kCases[] = {
        {"inside the bounds", [] {}, 5 * kSec},
        {"outside the bounds", [] { plat::test::PointerAt(2 * kSec, 5, 5); }, 5 * kSec},
        {"another key first", [] { plat::test::KeyTap(2 * kSec, plat::test::kSpace); }, 5 * kSec},
        {"held from the title", [] { plat::test::KeyDown(500 * kMs, plat::test::kEsc); }, 500 * kMs},
        {"tapped on the title", [] { plat::test::KeyTap(500 * kMs, plat::test::kEsc, 0); }, 5 * kSec},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        gt::Restart();
        if (std::string(c.name).find("title") == std::string::npos)
            plat::test::KeyTap(1 * kSec, plat::test::kA);
        c.script();
        plat::test::KeyDown(5 * kSec, plat::test::kEsc);
        EXPECT_EQ(gt::RunGame(), 0);
        EXPECT_EQ(plat::test::Now(), c.ends_at);
        EXPECT_EQ(plat::test::Output(), "");
        EXPECT_FALSE(plat::test::Current().screen_open_);
    }
}

// Held down, the left button fires again on every pass: a miss takes 15 s,
// so shots begin at 2, 17 and 32 s, each costing a laser, and a button let
// go during the third fires no fourth.
TEST_F(PlayTest, HoldingTheLeftButtonFiresOncePerPass) {
    plat::test::At(1500 * kMs, [] {
        auto [ax, ay] = gt::MissSpot();
        plat::HostPointer(ax, ay);
    });
    plat::test::ButtonDown(2 * kSec, 0);
    plat::test::ButtonUp(33 * kSec, 0);
    plat::test::At(49 * kSec, [] {
        EXPECT_EQ(LasersLeft, 27);
        EXPECT_EQ(TargetsLeft, 15);
    });
    EndWithEscAt(50 * kSec);
    std::vector<uint64_t> shots;  // each shot's first beam tone
    for (const gt::SpeakerEvent& e : gt::SpeakerEvents())
        if (e.divisor == gt::Divisor(20000)) shots.push_back(e.time);
    EXPECT_EQ(shots, (std::vector<uint64_t>{2 * kSec, 17 * kSec, 32 * kSec}));
}

// A hit at the highest aim, AimY = 37: the square cleared round the blast
// and the star that wipes its tips reach rows 27 to 30 of the status bar,
// which the next pass paints again whole.
TEST_F(PlayTest, AHitAtTheHighestAimIsFollowedByAWholeStatusBar) {
    gt::Restart({.time_of_day = 6});  // a first target standing high enough: a truck at (127, 53)
    plat::test::KeyTap(1 * kSec, plat::test::kA);
    plat::test::At(1500 * kMs, [] {
        int ax = -1;
        for (int x = 11; x < 570 && ax < 0; ++x) {
            int c = gt::Pixel(x + 19, 37 + 19);
            if (c != 0 && c != 8 && c != 9) ax = x;
        }
        ASSERT_GE(ax, 0) << "no part of the target lies on the highest aim's row";
        plat::HostPointer(ax, 37);
    });
    plat::test::Click(2 * kSec, 0);
    // The shot and its blast are over by 24 s.
    plat::test::At(25 * kSec, [] {
        EXPECT_EQ(BlastY, 37);
        EXPECT_EQ(TargetsLeft, 14);
        EXPECT_EQ(NewTarget, 0);
        for (int y = 0; y <= 30; ++y)
            for (int x = 0; x < 640; ++x) {
                int c = gt::Pixel(x, y);
                ASSERT_TRUE(c == 8 || c == 14) << x << ", " << y << ": " << c;
            }
        EXPECT_EQ(gt::Pixel(BlastX + 20, 31), 0);  // the square's cleared part below the bar
    });
    EndWithEscAt(26 * kSec);
}

// An Esc held through a shot is seen at the first reading after it; one
// pressed and let go while the shot ran never is.
TEST_F(PlayTest, EscapeDuringAShotCountsOnlyIfStillDownAfterIt) {
    struct Case {
        const char* name;
        std::function<void()> script;
        uint64_t ends_at;
    };
    const Case kCases[] = {
        {"held through", [] { plat::test::KeyDown(5 * kSec, plat::test::kEsc); }, 17 * kSec},
        {"tapped during",
         [] {
             plat::test::KeyTap(5 * kSec, plat::test::kEsc);
             plat::test::KeyDown(40 * kSec, plat::test::kEsc);
         },
         40 * kSec},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        plat::test::At(1500 * kMs, [] {
            auto [ax, ay] = gt::MissSpot();
            plat::HostPointer(ax, ay);
        });
        plat::test::Click(2 * kSec, 0);  // a miss: 2 s to 17 s
        c.script();
        EXPECT_EQ(gt::RunGame(), 0);
        EXPECT_EQ(plat::test::Now(), c.ends_at);
        EXPECT_EQ(LasersLeft, 29);
        EXPECT_EQ(plat::test::Output(), "");
        EXPECT_FALSE(plat::test::Current().screen_open_);
    }
}

// The prize screen is left by Esc like any key; while Esc is still down, the
// play loop's first reading ends the program. A press and release together
// leave the release code on the port instead.
TEST_F(PlayTest, EscapeThatLeavesThePrizeEndsPlayIfStillDown) {
    struct Case {
        const char* name;
        uint64_t hold;
        uint64_t ends_at;
    };
    // The last target hit at 2 s: its shot and blast end at 23.375 s, the sweep 80 s later.
    const uint64_t kSweepEnd = 103375 * kMs;
    const Case kCases[] = {{"held", 60 * kSec, 110 * kSec}, {"let go at once", 0, 120 * kSec}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        plat::test::At(1500 * kMs, [] {
            TargetsLeft = 1;  // the game's last target
            auto [ax, ay] = gt::HitSpot();
            plat::HostPointer(ax, ay);
        });
        plat::test::Click(2 * kSec, 0);
        plat::test::At(kSweepEnd + 1 * kSec, [] {
            EXPECT_EQ(GetBkColor(), 9);
            EXPECT_EQ(AimX, 5);
        });
        plat::test::KeyTap(110 * kSec, plat::test::kEsc, c.hold);
        plat::test::At(115 * kSec, [] {
            EXPECT_EQ(GetBkColor(), 1);
            EXPECT_EQ(TargetsLeft, 20);
            EXPECT_EQ(LasersLeft, 30);
        });
        plat::test::KeyDown(120 * kSec, plat::test::kEsc);
        EXPECT_EQ(gt::RunGame(), 0);
        EXPECT_EQ(plat::test::Now(), c.ends_at);
        EXPECT_EQ(plat::test::Output(), "");
        EXPECT_FALSE(plat::test::Current().screen_open_);
    }
}

// Ctrl+Break as the keyboard sends it: Ctrl down, E0 46 down and up, Ctrl up.
void CtrlBreakAt(uint64_t t) {
    plat::test::KeyDown(t, plat::test::kCtrl);
    plat::test::KeyDown(t + 1 * kMs, plat::test::kPause, true);
    plat::test::KeyUp(t + 2 * kMs, plat::test::kPause, true);
    plat::test::KeyUp(t + 3 * kMs, plat::test::kCtrl);
}

// Ctrl+Break in play is acted on by the next key read, the first of the
// next screen: "^C" and exit code 255, with the screen left as it is. Play
// itself reads no key, so an Esc before that screen still ends with 0.
TEST_F(PlayTest, CtrlBreakInPlayEndsTheProgramAtTheNextScreen) {
    // The left button held from 2 s fires all 30 lasers: the game over comes at 452 s.
    struct Case {
        const char* name;
        uint64_t esc_at;  // 0: none
        int code;
        const char* output;
        uint64_t ends_at;
    };
    const Case kCases[] = {
        {"game over", 0, 255, "^C\n", 452 * kSec},
        {"Esc held during the third shot", 40 * kSec, 0, "", 47 * kSec},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        plat::test::At(1500 * kMs, [] {
            auto [ax, ay] = gt::MissSpot();
            plat::HostPointer(ax, ay);
        });
        plat::test::ButtonDown(2 * kSec, 0);
        CtrlBreakAt(10 * kSec);
        if (c.esc_at) plat::test::KeyDown(c.esc_at, plat::test::kEsc);
        EXPECT_EQ(gt::RunGame(), c.code);
        EXPECT_EQ(plat::test::Output(), c.output);
        EXPECT_EQ(plat::test::Now(), c.ends_at);
        // Esc leaves graphics mode; "^C" leaves the screen as it is.
        ASSERT_EQ(plat::test::Current().screen_open_, c.code == 255);
        if (c.code == 255) {
            EXPECT_EQ(GetBkColor(), 0);
        }
    }

    // Before the prize screen: its sweep plays whole first, as no key is read during it.
    gt::Restart();  // the player leaves the title itself
    gt::Player player(std::vector<bool>(15, true));
    player.before_shot = [](size_t shot) {
        if (shot == 14) CtrlBreakAt(plat::test::Now());
    };
    player.Start(0);
    EXPECT_EQ(gt::RunGame(), 255);
    EXPECT_EQ(plat::test::Output(), "^C\n");
    EXPECT_EQ(player.Shots(), 15u);
    EXPECT_EQ(GetBkColor(), 9);
    EXPECT_EQ(AimX, 5);
    auto ev = gt::SpeakerEvents();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back().divisor, 0u);  // the sweep's last Silence
    EXPECT_EQ(ev.back().time, plat::test::Now());
}

// Watches a run for the screens that came up and the targets placed.
struct Watch {
    int game_overs = 0;
    int prizes = 0;
    int last_bk = 1;
    int16_t aim_x_as_prize_ended = -1;
    int16_t targets_at_game_over = -1;
    void Tick() {
        int bk = GetBkColor();
        if (bk == 9) aim_x_as_prize_ended = AimX;
        if (bk != last_bk) {
            if (bk == 9) ++prizes;
            if (bk == 0) {
                ++game_overs;
                targets_at_game_over = TargetsLeft;
            }
        }
        last_bk = bk;
        if (bk == 1 && LasersLeft > 0) {
            EXPECT_TRUE(TargetX >= 30 && TargetX <= 549 && TargetY >= 50 && TargetY <= 389);
            EXPECT_TRUE(TargetKind >= 1 && TargetKind <= 4);
        }
    }
};

// 15 misses, then 15 hits: the last laser clears the last target and brings
// the prize, never the game over; then a prize game of 20 targets is won.
TEST_F(PlayTest, AWonGameLeadsToThePrizeAndPrizeGames) {
    std::vector<bool> plan(15, false);
    plan.resize(30 + 20, true);
    gt::Player player(plan);
    Watch watch;
    player.each_tick = [&] { watch.Tick(); };
    player.before_shot = [&](size_t shot) {
        if (shot == 15) {
            EXPECT_EQ(LasersLeft, 15);
            EXPECT_EQ(TargetsLeft, 15);
        }
        if (shot == 30) {
            EXPECT_EQ(AimXText, "24");  // the prize's counter, left at 5, plus 19
            EXPECT_EQ(LasersLeft, 30);
            EXPECT_EQ(TargetsLeft, 20);
        }
    };
    player.done = [&] {
        EXPECT_EQ(LasersLeft, 30);
        EXPECT_EQ(TargetsLeft, 20);
        plat::test::KeyDown(plat::test::Now(), plat::test::kEsc);
    };
    player.Start(0);
    EXPECT_EQ(gt::RunGame(), 0);
    EXPECT_EQ(player.Shots(), plan.size());
    EXPECT_EQ(watch.prizes, 2);
    EXPECT_EQ(watch.game_overs, 0);
    EXPECT_EQ(watch.aim_x_as_prize_ended, 5);

    // The first sweep: 32 tones of 2.5 s each, from the end of the last blast.
    auto ev = gt::SpeakerEvents();
    size_t start = 0;
    while (start < ev.size() && ev[start].divisor != gt::Divisor(500)) ++start;
    ASSERT_LE(start + 64, ev.size());
    uint64_t t0 = ev[start].time;
    EXPECT_EQ(ev[start - 1].divisor, 0u);
    EXPECT_EQ(ev[start - 2].divisor, gt::Divisor(100));  // the blast's last tone
    EXPECT_EQ(ev[start - 1].time, t0);
    for (size_t i = 0; i < 32; ++i) {
        uint16_t hz = static_cast<uint16_t>(i < 16 ? 500 + 100 * i : 2000 - 100 * (i - 16));
        EXPECT_EQ(ev[start + 2 * i].divisor, gt::Divisor(hz)) << "tone " << i;
        EXPECT_EQ(ev[start + 2 * i].time, t0 + 2500 * kMs * i);
        EXPECT_EQ(ev[start + 2 * i + 1].divisor, 0u);
        EXPECT_EQ(ev[start + 2 * i + 1].time, t0 + 2500 * kMs * (i + 1));
    }
}

// 29 misses and a hit with the last laser: game over with targets left, the
// title, and a new normal game.
TEST_F(PlayTest, ALostGameGoesThroughGameOverBackToTheTitle) {
    std::vector<bool> plan(29, false);
    plan.push_back(true);
    gt::Player player(plan);
    Watch watch;
    player.each_tick = [&] { watch.Tick(); };
    player.done = [&] {
        EXPECT_EQ(LasersLeft, 30);
        EXPECT_EQ(TargetsLeft, 15);
        EXPECT_EQ(NewTarget, 0);
        EXPECT_EQ(GetBkColor(), 1);
        plat::test::KeyDown(plat::test::Now(), plat::test::kEsc);
    };
    player.Start(0);
    EXPECT_EQ(gt::RunGame(), 0);
    EXPECT_EQ(player.Shots(), plan.size());
    EXPECT_EQ(watch.game_overs, 1);
    EXPECT_EQ(watch.prizes, 0);
    EXPECT_EQ(watch.targets_at_game_over, 14);
}

}  // namespace
