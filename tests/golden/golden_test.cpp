// SPDX-License-Identifier: GPL-2.0-or-later
// golden_test.cpp - plays the game on the test back end up to each of its
// screens, takes the frame the platform last presented, and compares it pixel
// for pixel with the screen's golden PNG file in screens/.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game_state.h"
#include "harness.h"
#include "platform/core/surface.h"
#include "platform/graphics/graph.h"
#include "platform/hub/hub.h"
#include "png_file.h"

namespace {

using gt::kMs;
using gt::kSec;
constexpr int kW = plat::kWidth, kH = plat::kHeight;

// Thrown by Capture to end the program's run at the captured moment.
struct Captured {};

std::vector<uint32_t> g_shot;  // the captured frame, 0xFFRRGGBB
std::unique_ptr<gt::Player> g_player;

// Takes the frame that the back end was last given to show and ends the run.
// That frame must be the surface as it stands: a capture while a change still
// waits for its present would not be a picture that stays on the screen.
void Capture() {
    const plat::test::TestBackend& b = plat::test::Current();
    const plat::Surface& s = plat::Screen();
    EXPECT_FALSE(b.presents_.empty()) << "nothing presented yet";
    EXPECT_TRUE(std::memcmp(b.last_frame_.pixels, s.pixels, sizeof s.pixels) == 0 &&
                b.last_frame_.background == s.background)
        << "captured while a change was still to be presented";
    g_shot.assign(size_t(kW) * kH, 0);
    plat::FrameToArgb(b.last_frame_, g_shot.data(), kW);
    throw Captured{};
}

// Leaves the title with a key at 1 s; the first target, the status line and
// the markers at the centred aim are drawn at once.
void LeaveTitle() { plat::test::KeyTap(1 * kSec, plat::test::kA); }

// The play screen once the title is left, checked to hold a target of `kind`.
void PlayScreen(int kind) {
    LeaveTitle();
    plat::test::At(2 * kSec, [kind] {
        EXPECT_EQ(TargetKind, kind);
        Capture();
    });
}

// Aims at the first target (a hit) or at plain field (a miss) and fires at
// 2 s. Beam step s is on the screen from 2 s + (10 - s) x 1.5 s for 1.5 s; a
// hit's blast follows at 17 s, 51 passes of 125 ms; the shot ends at 17 s for
// a miss and 23.375 s for a hit.
void Fire(bool hit) {
    LeaveTitle();
    plat::test::At(1500 * kMs, [hit] {
        auto [ax, ay] = hit ? gt::HitSpot() : gt::MissSpot();
        ASSERT_GE(ax, 0) << "no spot to aim at";
        plat::HostPointer(ax, ay);
    });
    plat::test::Click(2 * kSec, 0);
}

// Plays `plan` as a person would from the start and captures the first look
// at the game that finds `when` true.
void PlayUntil(std::vector<bool> plan, std::function<bool()> when) {
    g_player = std::make_unique<gt::Player>(std::move(plan));
    g_player->each_tick = [when] {
        if (when()) Capture();
    };
    g_player->Start(0);
}

struct Screen {
    const char* name;              // the golden file is screens/NAME.png
    uint32_t seed;                 // the time of day that Randomize seeds from
    std::function<void()> script;  // the player's input and the capture
};

const Screen kScreens[] = {
    {"title", 4242, [] { plat::test::At(1 * kSec, Capture); }},
    {"play_aeroplane", 27, [] { PlayScreen(1); }},
    {"play_boat", 16, [] { PlayScreen(2); }},
    {"play_helicopter", 8, [] { PlayScreen(3); }},
    {"play_truck", 9, [] { PlayScreen(4); }},
    // Halfway through step 5 of 10.
    {"beam", 27,
     [] {
         Fire(true);
         plat::test::At(10250 * kMs, Capture);
     }},
    // Halfway through pass 31 of 51, whose three stars all stand out (a star in
    // colour 0 or 1 looks like the blue field).
    {"blast", 27,
     [] {
         Fire(true);
         plat::test::At(20812 * kMs, Capture);
     }},
    // A second after the missed shot.
    {"crater", 8,
     [] {
         Fire(false);
         plat::test::At(18 * kSec, [] {
             EXPECT_EQ(LasersLeft, 29);
             EXPECT_EQ(TargetsLeft, 15);
             Capture();
         });
     }},
    // Fifteen hits clear a normal game; the sweep holds the screen for 80 s.
    {"prize", 4242, [] { PlayUntil(std::vector<bool>(15, true), [] { return GetBkColor() == 9; }); }},
    // Thirty misses spend every laser with the targets left.
    {"game_over", 4242,
     [] { PlayUntil(std::vector<bool>(30, false), [] { return GetBkColor() == 0 && TargetsLeft > 0; }); }},
};

// Names the screen in gtest's messages.
void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.name; }

std::string Hex(uint32_t argb) {
    char s[8];
    std::snprintf(s, sizeof s, "#%06X", argb & 0xFFFFFFu);
    return s;
}

// The golden picture dimmed to grey, with every differing pixel in bright red.
std::vector<uint32_t> DiffPicture(const std::vector<uint32_t>& want, const std::vector<uint32_t>& got) {
    std::vector<uint32_t> d(got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        if ((want[i] ^ got[i]) & 0xFFFFFFu) {
            d[i] = 0xFFFF0000u;
        } else {
            uint32_t c = want[i];
            uint32_t grey = (((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255)) / 9 + 16;
            d[i] = 0xFF000000u | grey << 16 | grey << 8 | grey;
        }
    }
    return d;
}

// Plays up to the screen and returns its captured frame (empty when none).
std::vector<uint32_t> Render(const Screen& screen) {
    plat::test::Options options;
    options.time_of_day = screen.seed;
    gt::Restart(options);
    g_shot.clear();
    screen.script();
    try {
        int code = gt::RunGame();
        ADD_FAILURE() << "the game ended with " << code << " before the capture";
    } catch (const Captured&) {
    }
    g_player.reset();
    return std::move(g_shot);
}

// How a shot compares with a golden file: whether the file could be read as a
// picture of the screen's size (the reason in `error` when not), and how many
// pixels differ, the first of them at `first`.
struct Comparison {
    pngfile::Picture want;
    bool read = false;
    std::string error;
    size_t differing = 0, first = 0;
    bool Same() const { return read && differing == 0; }
};

Comparison Compare(const std::string& golden, const std::vector<uint32_t>& shot) {
    Comparison c;
    c.read = pngfile::Read(golden, c.want, c.error);
    if (c.read && (c.want.width != kW || c.want.height != kH)) {
        c.read = false;
        c.error = golden + ": " + std::to_string(c.want.width) + " x " + std::to_string(c.want.height) +
                  ", not " + std::to_string(kW) + " x " + std::to_string(kH);
    }
    for (size_t i = 0; c.read && i < shot.size(); ++i) {
        if (((c.want.pixels[i] ^ shot[i]) & 0xFFFFFFu) == 0) continue;
        if (c.differing++ == 0) c.first = i;
    }
    return c;
}

// Where the golden files are read from and written to: screens/ of the
// source tree, or the folder VANTREL_GOLDEN_DIR names in the environment.
std::string GoldenFile(const std::string& name) {
    const char* dir = std::getenv("VANTREL_GOLDEN_DIR");
    return std::string(dir != nullptr && *dir != '\0' ? dir : VANTREL_GOLDEN_DIR) + "/" + name + ".png";
}

// Compares `shot` with the golden file `name`. On a difference writes the new
// picture and the difference picture into the out folder and says where.
::testing::AssertionResult MatchesGolden(const std::string& name, const std::vector<uint32_t>& shot) {
    namespace fs = std::filesystem;
    const std::string golden = GoldenFile(name);
    const fs::path got_file = fs::path(VANTREL_GOLDEN_OUT) / (name + ".png");
    const fs::path diff_file = fs::path(VANTREL_GOLDEN_OUT) / (name + ".diff.png");
    fs::remove(got_file);
    fs::remove(diff_file);

    Comparison c = Compare(golden, shot);
    if (c.Same()) return ::testing::AssertionSuccess();

    fs::create_directories(VANTREL_GOLDEN_OUT);
    auto failure = ::testing::AssertionFailure();
    std::string error;
    if (!pngfile::Write(got_file, shot.data(), kW, kH, error)) return failure << error;
    if (!c.read)
        return failure << "cannot compare: " << c.error << "\n  new picture: " << got_file.string()
                       << "\n  to store it: cmake --build --preset default --target golden-update";
    if (!pngfile::Write(diff_file, DiffPicture(c.want.pixels, shot).data(), kW, kH, error))
        return failure << error;
    return failure << name << ": " << c.differing << " pixels differ from " << golden << "\n  first at ("
                   << c.first % kW << ", " << c.first / kW << "): expected " << Hex(c.want.pixels[c.first])
                   << ", got " << Hex(shot[c.first]) << "\n  new picture: " << got_file.string()
                   << "\n  differences (red): " << diff_file.string();
}

class GoldenTest : public ::testing::TestWithParam<Screen> {};

TEST_P(GoldenTest, MatchesItsGoldenFile) {
    const Screen& screen = GetParam();
    std::vector<uint32_t> shot = Render(screen);
    ASSERT_EQ(shot.size(), size_t(kW) * kH) << "no capture";
    if (std::getenv("VANTREL_GOLDEN_UPDATE") != nullptr) {
        // Rewrites the golden file on purpose, unless the run went astray. A
        // file that already holds these pixels is left as it is, bytes and
        // all, so that an update changes only the pictures that changed.
        ASSERT_FALSE(HasFailure()) << "not written: the run did not reach its screen as planned";
        const std::string golden = GoldenFile(screen.name);
        if (Compare(golden, shot).Same()) {
            std::printf("unchanged %s\n", golden.c_str());
            return;
        }
        std::string error;
        ASSERT_TRUE(pngfile::Write(golden, shot.data(), kW, kH, error)) << error;
        std::printf("wrote %s\n", golden.c_str());
        return;
    }
    EXPECT_TRUE(MatchesGolden(screen.name, shot));
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

}  // namespace
