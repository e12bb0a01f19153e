// SPDX-License-Identifier: GPL-2.0-or-later
// soak_test.cpp - the whole game at virtual time under a random player, for a
// long run of shots: the game state's invariants on every mouse reading and
// every shot, every screen of the cycle reached, and memory flat.
// Usage: soak_test [shots] [seed] (gtest flags first).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game_state.h"
#include "harness.h"
#include "platform/backends/test/test_backend.h"
#include "platform/core/surface.h"
#include "platform/graphics/graph.h"
#include "platform/graphics/graph_layer.h"
#include "platform/hub/hub.h"
#include "platform/hub/port_trace.h"
#include "sound/fm_sound.h"
#include "vantrel.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#endif

namespace {

using gt::kMs;
using gt::kSec;

uint64_t g_shots_wanted = 100000;
uint64_t g_seed = 1;

enum Screen { kTitle, kPlay, kPrize, kPrizeGame, kGameOver, kScreens };
const char* const kScreenNames[kScreens] = {"title", "play", "prize", "prize game", "game over"};

// Resident and peak memory of this process, in kB, from /proc/self/status.
struct Memory {
    long rss = 0, peak = 0;
};
Memory ReadMemory() {
    Memory m;
    std::ifstream f("/proc/self/status");
    std::string key;
    while (f >> key) {
        if (key == "VmRSS:")
            f >> m.rss;
        else if (key == "VmHWM:")
            f >> m.peak;
        f.ignore(1 << 10, '\n');
    }
    return m;
}

// What the watchers saw; checked and printed at the end.
struct Soak {
    uint64_t shots = 0;
    uint64_t readings = 0;            // mouse readings in play (port 60h reads)
    uint64_t reached[kScreens] = {};  // times each screen was seen entered
    Screen last = kTitle;
    bool in_shot = false;     // a shot started since the last mouse reading
    bool prize_game = false;  // play since the last prize screen
    uint64_t violations = 0;
    std::vector<std::string> first_violations;
    std::vector<long> rss;  // sampled every kSampleShots shots
    bool ending = false;    // Esc is down: no more random input
} g_soak;

constexpr uint64_t kSampleShots = 1000;

void Violation(const std::string& what) {
    ++g_soak.violations;
    if (g_soak.first_violations.size() < 10)
        g_soak.first_violations.push_back(what + " (shot " + std::to_string(g_soak.shots) + ", t " +
                                          std::to_string(plat::test::Now() / kMs) + " ms)");
}

void Enter(Screen s) {
    if (g_soak.last == s) return;
    g_soak.last = s;
    ++g_soak.reached[s];
}

// Part of the state that holds whenever the play loop reads the mouse: the
// counters a status line shows, the flags and the target.
void CheckReading() {
    ++g_soak.readings;
    g_soak.in_shot = false;
    if (LasersLeft < 1 || LasersLeft > 30) Violation("LasersLeft " + std::to_string(LasersLeft));
    if (TargetsLeft < 1 || TargetsLeft > 20) Violation("TargetsLeft " + std::to_string(TargetsLeft));
    if (NewTarget > 1 || ShotHit > 1) Violation("flag out of 0/1");
    // The last hit's place is the aim of a shot (both 0 before the first hit).
    if ((BlastX != 0 || BlastY != 0) && (BlastX < 11 || BlastX > 569 || BlastY < 37 || BlastY > 409))
        Violation("blast at " + std::to_string(BlastX) + "," + std::to_string(BlastY));
    if (TargetX < 30 || TargetX > 549 || TargetY < 50 || TargetY > 389 || TargetKind < 1 || TargetKind > 4)
        Violation("target " + std::to_string(TargetX) + "," + std::to_string(TargetY) + " kind " +
                  std::to_string(TargetKind));
    Enter(g_soak.prize_game ? kPrizeGame : kPlay);
}

// The shot's beams are drawn in XOR mode; its first tone is the first port
// access made while that mode is set. The aim is what FireLaser works from.
void CheckShot() {
    g_soak.in_shot = true;
    ++g_soak.shots;
    if (AimX < 11 || AimX > 569 || AimY < 37 || AimY > 409)
        Violation("shot at " + std::to_string(AimX) + "," + std::to_string(AimY));
    if (g_soak.shots % kSampleShots == 0) g_soak.rss.push_back(ReadMemory().rss);
    if (g_soak.shots == g_shots_wanted) {
        g_soak.ending = true;
        for (uint8_t b = 0; b < 3; ++b) plat::HostButton(b, false);
    }
}

void OnPort(const plat::PortAccess& a) {
    if (!a.write && a.port == 0x60) {
        CheckReading();
    } else if (!g_soak.in_shot && plat::gfx::CurrentSettings().write_mode == XORPut) {
        CheckShot();
    }
}

// The random player: pointer anywhere, buttons in any combination, any key
// but Esc (and Ctrl+Break), at random virtual times. It aims at the target
// often enough for games to be won, and after a hit lets go of the button so
// that the next shot can be aimed at the new target.
class Player {
public:
    explicit Player(uint64_t seed) : rng_(seed) {}
    void Start(uint64_t at) {
        plat::test::At(at, [this] { Tick(); });
    }

private:
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Uniform(0, 99) < percent; }

    void SetButtons(uint8_t bits) {
        for (uint8_t b = 0; b < 3; ++b) {
            bool want = bits & (1u << b), have = held_ & (1u << b);
            if (want != have) plat::HostButton(b, want);
        }
        held_ = bits;
    }

    void Aim() {
        // Before the first title has placed a target there is nothing to aim at.
        auto [ax, ay] = TargetY >= 50 ? gt::HitSpot() : std::pair{-1, -1};
        if (ax < 0) {
            ax = Uniform(11, 569);
            ay = Uniform(37, 409);
        }
        plat::HostPointer(ax, ay);
        SetButtons(1);
    }

    void Key() {
        // The keys of the keyboard, 02h-58h, leave out Esc (01h); past them a
        // release byte would be a prefix (E0h, E1h). E0h 46h is Break, which
        // with Ctrl ends the program as Esc does; 46h alone is Scroll Lock.
        uint8_t code = static_cast<uint8_t>(Uniform(0x02, 0x58));
        bool extended = code != 0x46 && Chance(20);
        plat::HostKey(static_cast<uint8_t>(code | (Chance(50) ? 0x80 : 0)), extended);
    }

    void Act() {
        int r = Uniform(0, 99);
        if (r < 40)
            Aim();
        else if (r < 60)
            plat::HostPointer(Uniform(-200, 840), Uniform(-200, 680));
        else if (r < 68)
            plat::HostPointer(Uniform(11, 569), Uniform(37, 409));
        else if (r < 80)
            SetButtons(static_cast<uint8_t>(Uniform(0, 7)));
        else if (r < 85)
            SetButtons(1);
        else
            Key();
    }

    void Tick() {
        if (g_soak.ending) {
            // A key for a screen that may still be waiting, then Esc, held:
            // the play loop's next reading ends the run.
            plat::HostKey(plat::test::kA, false);
            plat::HostKey(plat::test::kA | 0x80, false);
            plat::HostKey(plat::test::kEsc, false);
            plat::test::At(plat::test::Now() + 1 * kSec, [this] { Tick(); });
            return;
        }
        const bool visible = plat::Screen().visible;
        const int bk = GetBkColor();
        uint64_t gap;
        if (visible && bk == 9) {
            Enter(kPrize);
            g_soak.prize_game = true;
        } else if (visible && bk == 0 && g_soak.readings > 0) {
            Enter(kGameOver);
            g_soak.prize_game = false;
        } else if (visible && bk == 1 && LasersLeft == 0) {
            Enter(kTitle);
        }
        const bool playing = g_soak.last == kPlay || g_soak.last == kPrizeGame;
        if (!playing) {
            // A screen waits for a key (or, at the title, the right button).
            if (Chance(50))
                Key();
            else if (Chance(30))
                SetButtons(static_cast<uint8_t>(Uniform(0, 7)));
            else
                Act();
            gap = static_cast<uint64_t>(Uniform(100, 3000)) * kMs;
        } else if (g_soak.in_shot) {
            // During a shot only the last input before its end counts; after
            // a hit, the new target is not yet placed: hold fire for it.
            if (NewTarget == 1 && Chance(80))
                SetButtons(0);
            else
                Act();
            gap = static_cast<uint64_t>(Uniform(50, 4000)) * kMs;
        } else {
            // The loop is spinning between shots: act soon.
            Act();
            gap = static_cast<uint64_t>(Uniform(1, 40)) * kMs;
        }
        // The back end's logs of presents and of audio opens would grow for
        // ever; the soak has no use for them.
        plat::test::Current().presents_.clear();
        plat::test::Current().audio_tries_.clear();
        plat::test::At(plat::test::Now() + gap, [this] { Tick(); });
    }

    std::mt19937_64 rng_;
    uint8_t held_ = 0;
};

TEST(Soak, RandomPlayHoldsTheInvariants) {
    plat::test::Options options;
    options.record_ports = false;  // a record of every access would grow for ever
    // A shot with its screens averages some 21 s; a run far beyond that is stuck.
    options.time_limit = g_shots_wanted * 60 * kSec + 3600 * kSec;
    gt::Restart(options);
    plat::SetPortListener(OnPort);
    // The real start-up: the sound unit finds the modelled FM chip first.
    FmInit();
    Player player(g_seed);
    player.Start(500 * kMs);

    auto t0 = std::chrono::steady_clock::now();
    int code = gt::RunGame();
    double real_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    plat::SetPortListener(nullptr);
    Memory mem = ReadMemory();

    std::printf("soak: %llu shots, %llu mouse readings, seed %llu\n",
                static_cast<unsigned long long>(g_soak.shots),
                static_cast<unsigned long long>(g_soak.readings), static_cast<unsigned long long>(g_seed));
    std::printf("soak: virtual time %.1f h, real time %.1f s (%.1f us per shot)\n",
                static_cast<double>(plat::test::Now()) / 3.6e9, real_s,
                real_s * 1e6 / static_cast<double>(g_soak.shots));
    std::printf("soak: screens seen (entries):");
    for (int s = 0; s < kScreens; ++s)
        std::printf(" %s %llu%s", kScreenNames[s], static_cast<unsigned long long>(g_soak.reached[s]),
                    s + 1 < kScreens ? "," : "\n");
    std::printf("soak: peak RSS %ld kB, now %ld kB", mem.peak, mem.rss);
    if (g_soak.rss.size() >= 10)
        std::printf("; after warm-up (shot %llu) %ld kB, largest after it %ld kB",
                    static_cast<unsigned long long>(kSampleShots * (g_soak.rss.size() / 10 + 1)),
                    g_soak.rss[g_soak.rss.size() / 10],
                    *std::max_element(g_soak.rss.begin() + static_cast<long>(g_soak.rss.size() / 10),
                                      g_soak.rss.end()));
    std::printf("\n");

    EXPECT_EQ(code, 0);
    EXPECT_EQ(plat::test::Output(), "");
    EXPECT_EQ(g_soak.shots, g_shots_wanted);
    EXPECT_EQ(g_soak.violations, 0u);
    for (const std::string& v : g_soak.first_violations) ADD_FAILURE() << v;
    for (int s = 0; s < kScreens; ++s)
        EXPECT_GT(g_soak.reached[s], 0u) << kScreenNames[s] << " never reached";
#ifndef SOAK_UNDER_ASAN
    // After the first tenth of the run (warm-up), the resident size stays
    // where it was; AddressSanitizer's quarantine of freed blocks would grow it.
    if (g_soak.rss.size() >= 10) {
        long warm = g_soak.rss[g_soak.rss.size() / 10];
        long most = *std::max_element(g_soak.rss.begin() + static_cast<long>(g_soak.rss.size() / 10),
                                      g_soak.rss.end());
        EXPECT_LE(most - warm, 256) << "resident memory grew from " << warm << " kB to " << most << " kB";
    }
#endif
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) g_shots_wanted = std::strtoull(argv[1], nullptr, 10);
    if (argc > 2) g_seed = std::strtoull(argv[2], nullptr, 10);
    return RUN_ALL_TESTS();
}
