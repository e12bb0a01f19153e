// SPDX-License-Identifier: GPL-2.0-or-later
// print_screen_test.cpp - Print Screen during the game: the game never sees
// the key, a shot keeps its timing to the microsecond, and the file holds the
// picture that was on the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "game_state.h"
#include "harness.h"
#include "input/mouse_io.h"
#include "platform/backends/core/screenshot.h"
#include "platform/core/surface.h"
#include "platform/devices/keyboard.h"
#include "platform/hub/hub.h"
#include "png_file.h"
#include "screens.h"

namespace {

namespace fs = std::filesystem;
using gt::kMs;
using gt::kSec;

// Thrown to end a run of the game at a chosen moment.
struct Stop {};

// What a run showed and did.
struct Played {
    std::vector<plat::PortAccess> ports;
    std::vector<uint64_t> presents;
    std::vector<uint32_t> shown;  // the picture presented when Print Screen was pressed
    int lasers = 0, targets = 0;
};

bool SameAccesses(const std::vector<plat::PortAccess>& a, const std::vector<plat::PortAccess>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const plat::PortAccess& x, const plat::PortAccess& y) {
            return x.time == y.time && x.write == y.write && x.port == y.port && x.value == y.value;
        });
}

// Long enough for any shot to be written on a machine however loaded (or
// under a sanitizer); the limit at the program's end is not under test here.
constexpr std::chrono::minutes kWhole{1};

class PrintScreen : public ::testing::Test {
protected:
    void TearDown() override {
        plat::backends::WaitForShots(kWhole);
        fs::remove_all(pictures_);
    }
    std::vector<fs::path> Shots() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(pictures_ / "Vantrel", ec)) files.push_back(e.path());
        return files;
    }
    const fs::path pictures_ = fs::temp_directory_path() / ("vantrel-prtsc-" + std::to_string(getpid()));
};

// Any key leaves the title; Print Screen does not, and the keyboard
// controller never sees a byte of it.
TEST_F(PrintScreen, NeverReachesTheKeyboard) {
    gt::Restart();
    gt::EnterGraphics();
    MouseReset();
    plat::test::PrintScreen(1 * kSec, pictures_);
    // Read as the controller holds it: a port read from here would poll, and
    // an idle poll sleeps until the next key.
    plat::test::At(3 * kSec, [] {
        EXPECT_FALSE(plat::kbd::RawPending()) << "the keyboard controller has a byte waiting";
        EXPECT_EQ(plat::kbd::DataPort(), 0) << "the keyboard controller took a byte";
    });
    plat::test::KeyTap(5 * kSec, plat::test::kA);
    ShowTitle();
    EXPECT_EQ(plat::test::Now(), 5 * kSec);
    plat::backends::WaitForShots(kWhole);
    EXPECT_EQ(Shots().size(), 1u);
}

// The game from the start: the title left at 1 s, a shot at the aeroplane at
// 2 s, Print Screen (when `press`) halfway through beam step 5, and the run
// stopped at 30 s, after the blast.
Played PlayAShot(bool press, const fs::path& pictures) {
    plat::test::Options options;
    options.time_of_day = 27;
    gt::Restart(options);
    Played run;
    plat::test::KeyTap(1 * kSec, plat::test::kA);
    plat::test::At(1500 * kMs, [] {
        auto [ax, ay] = gt::HitSpot();
        plat::HostPointer(ax, ay);
    });
    plat::test::Click(2 * kSec, 0);
    if (press) plat::test::PrintScreen(10250 * kMs, pictures);
    plat::test::At(10250 * kMs, [&run] {
        run.shown.resize(size_t(plat::kWidth) * plat::kHeight);
        plat::FrameToArgb(plat::test::Current().last_frame_, run.shown.data(), plat::kWidth);
    });
    plat::test::At(30 * kSec, [] { throw Stop{}; });
    try {
        gt::RunGame();
        ADD_FAILURE() << "the game ended before 30 s";
    } catch (const Stop&) {
    }
    run.ports = plat::test::Ports();
    run.presents = plat::test::Current().presents_;
    run.lasers = LasersLeft;
    run.targets = TargetsLeft;
    return run;
}

TEST_F(PrintScreen, MidBeamLeavesTheShotAsItWasAndSavesThePictureShown) {
    const Played plain = PlayAShot(false, pictures_);
    const Played pressed = PlayAShot(true, pictures_);
    EXPECT_EQ(pressed.lasers, 29);
    EXPECT_EQ(pressed.targets, 14);
    EXPECT_EQ(pressed.lasers, plain.lasers);
    EXPECT_EQ(pressed.targets, plain.targets);
    EXPECT_TRUE(SameAccesses(pressed.ports, plain.ports))
        << pressed.ports.size() << " port accesses against " << plain.ports.size();
    EXPECT_EQ(pressed.presents, plain.presents);

    const auto beam =
        std::count(pressed.shown.begin(), pressed.shown.end(), 0xFF000000u | plat::kPalette[12]);
    EXPECT_GT(beam, 0) << "no beam on the screen when Print Screen was pressed";
    plat::backends::WaitForShots(kWhole);
    std::vector<fs::path> shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    pngfile::Picture got;
    std::string error;
    ASSERT_TRUE(pngfile::Read(shots[0], got, error)) << error;
    EXPECT_EQ(got.width, plat::kWidth);
    EXPECT_EQ(got.height, plat::kHeight);
    EXPECT_TRUE(got.pixels == pressed.shown) << "the file is not the picture shown";
}

}  // namespace
