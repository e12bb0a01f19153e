// SPDX-License-Identifier: GPL-2.0-or-later
// screenshot_test.cpp - screenshots: their names, files that never replace
// an earlier one and show under their name only whole, the picture read back
// pixel for pixel, folders that cannot be written, the bound on pending
// shots and the shots given up at the end.
#include "platform/backends/core/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/surface.h"
#include "png_file.h"

namespace {

namespace fs = std::filesystem;
using plat::backends::kMaxPendingShots;
using plat::backends::PartName;
using plat::backends::Publish;
using plat::backends::PublishNoReplace;
using plat::backends::SaveShot;
using plat::backends::ShotName;
using plat::backends::WaitForShots;
using plat::backends::WriteNewFile;

std::tm Time(int year, int month, int day, int hour, int min, int sec) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    return t;
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> Files(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) files.push_back(e.path());
    return files;
}

// The names in `folder`, sorted.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::path& f : Files(folder)) names.push_back(f.filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A pictures folder that answers only once the gate is opened, as a hung home
// folder would; the gate opens at the latest when it goes, so that no case
// leaves the saving thread held.
class Gate {
public:
    ~Gate() { Open(); }
    void Open() {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->open = true;
        state_->changed.notify_all();
    }
    plat::backends::PicturesFolder Pictures(const fs::path& folder) const {
        return [state = state_, folder] {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->changed.wait(lock, [&] { return state->open; });
            return folder;
        };
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Long enough for any shot to be written on a machine however loaded (or
// under a sanitizer): the tests that wait for shots to be saved are not
// about the limit of the program's end.
constexpr std::chrono::minutes kWhole{1};

class Screenshot : public ::testing::Test {
protected:
    void TearDown() override {
        WaitForShots(kWhole);
        fs::remove_all(dir_);
    }
    fs::path Scratch(const char* name) {
        fs::create_directories(dir_);
        return dir_ / name;
    }
    fs::path dir_ = fs::temp_directory_path() / ("vantrel-shot-" + std::to_string(getpid()));
};

TEST(ShotName, IsTheLocalTimeToTheSecondAndACountFromTheSecondShotOn) {
    struct Case {
        std::tm when;
        int n;
        const char* want;
    };
    const Case cases[] = {
        {Time(2026, 12, 25, 1, 15, 30), 1, "vantrel-2026-12-25-011530.png"},
        {Time(2026, 12, 25, 1, 15, 30), 2, "vantrel-2026-12-25-011530-2.png"},
        {Time(1999, 1, 2, 3, 4, 5), 12, "vantrel-1999-01-02-030405-12.png"},
        {Time(2030, 10, 31, 23, 59, 59), 1, "vantrel-2030-10-31-235959.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShotName(c.when, c.n), c.want);
}

TEST_F(Screenshot, NewFilesNeverReplaceAnEarlierOne) {
    const std::tm when = Time(2026, 12, 25, 1, 15, 30);
    const fs::path folder = Scratch("shots");
    fs::create_directories(folder);
    std::ofstream(folder / ShotName(when, 1)) << "earlier";
    for (int n = 2; n <= 4; ++n) {
        const std::string body = "shot " + std::to_string(n);
        std::string error;
        fs::path file = WriteNewFile(folder, when, std::vector<uint8_t>(body.begin(), body.end()), error);
        EXPECT_EQ(file, folder / ShotName(when, n)) << error;
        EXPECT_EQ(Contents(file), body);
    }
    EXPECT_EQ(Contents(folder / ShotName(when, 1)), "earlier");

    std::string error;
    EXPECT_TRUE(WriteNewFile(Scratch("missing"), when, {1, 2, 3}, error).empty());
    EXPECT_NE(error.find(ShotName(when, 1)), std::string::npos) << error;
}

// The bytes go to a dot-name first; the final name appears only once they are
// all there, and the dot-name is gone then.
TEST_F(Screenshot, AFileShowsUnderItsNameOnlyWhole) {
    const std::tm when = Time(2026, 12, 25, 1, 15, 30);
    const fs::path folder = Scratch("shots");
    fs::create_directories(folder);
    const std::string body(100000, 'x');
    std::vector<std::vector<std::string>> seen;
    std::vector<std::string> parts;
    auto watch = [&](const fs::path& part, bool whole) {
        seen.push_back(Names(folder));
        parts.push_back(whole ? Contents(part) : part.filename().string());
        return true;
    };
    std::string error;
    fs::path file = WriteNewFile(folder, when, std::vector<uint8_t>(body.begin(), body.end()), error, watch);
    ASSERT_EQ(file, folder / ShotName(when, 1)) << error;
    const std::vector<std::string> part_only = {PartName(when, 1)};
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], part_only);
    EXPECT_EQ(seen[1], part_only);
    EXPECT_EQ(parts[0], PartName(when, 1));
    EXPECT_EQ(parts[1], body);
    EXPECT_EQ(PartName(when, 1).front(), '.');
    EXPECT_EQ(Names(folder), std::vector<std::string>{ShotName(when, 1)});
    EXPECT_EQ(Contents(file), body);
}

// A file that takes the name while the shot is being written keeps it, and
// the shot takes the next free one; a watch that stops leaves nothing.
TEST_F(Screenshot, ANameTakenMeanwhileIsNeverReplaced) {
    const std::tm when = Time(2026, 12, 25, 1, 15, 30);
    const fs::path folder = Scratch("shots");
    fs::create_directories(folder);
    std::ofstream(folder / PartName(when, 1)) << "another run's";
    auto racer = [&](const fs::path&, bool whole) {
        if (whole) std::ofstream(folder / ShotName(when, 1)) << "racer";
        return true;
    };
    std::string error;
    fs::path file = WriteNewFile(folder, when, {'s', 'h', 'o', 't'}, error, racer);
    EXPECT_EQ(file, folder / ShotName(when, 2)) << error;
    EXPECT_EQ(Contents(file), "shot");
    EXPECT_EQ(Contents(folder / ShotName(when, 1)), "racer");
    EXPECT_EQ(Contents(folder / PartName(when, 1)), "another run's");
    EXPECT_EQ(Names(folder).size(), 3u);

    for (bool stop_when_whole : {false, true}) {
        auto stop = [&](const fs::path&, bool whole) { return whole != stop_when_whole; };
        EXPECT_TRUE(WriteNewFile(folder, when, {1, 2, 3}, error, stop).empty());
        EXPECT_EQ(Names(folder).size(), 3u) << stop_when_whole;
    }
}

// Each way of naming, the file system's no-replace rename and its fallbacks:
// a free name is taken whole, a taken one is never replaced.
TEST_F(Screenshot, PublishingNeverReplacesAFile) {
    const fs::path folder = Scratch("publish");
    fs::create_directories(folder);
    for (Publish how : {Publish::Rename, Publish::Link, Publish::Claim}) {
        const fs::path from = folder / ".from", to = folder / "to.png";
        std::ofstream(from) << "new";
        EXPECT_TRUE(PublishNoReplace(from, to, how)) << static_cast<int>(how) << ": " << std::strerror(errno);
        EXPECT_EQ(Contents(to), "new");
        EXPECT_FALSE(fs::exists(from));

        std::ofstream(from) << "newer";
        errno = 0;
        EXPECT_FALSE(PublishNoReplace(from, to, how)) << static_cast<int>(how);
        EXPECT_EQ(errno, EEXIST) << static_cast<int>(how);
        EXPECT_EQ(Contents(to), "new");
        EXPECT_EQ(Contents(from), "newer");
        fs::remove(from);
        fs::remove(to);
    }
}

// While the folder does not answer, no more than kMaxPendingShots shots are
// kept; the rest are dropped, with one line for the run at most.
TEST_F(Screenshot, ShotsPastTheBoundAreDropped) {
    const fs::path pictures = Scratch("Pictures");
    std::vector<uint32_t> argb(size_t(plat::kWidth) * plat::kHeight, 0xFF00AA00u);
    Gate gate;
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 10; ++i) SaveShot(argb.data(), gate.Pictures(pictures));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Vantrel: screenshot not saved: 4 earlier ones are still being saved\n");
    gate.Open();
    EXPECT_TRUE(WaitForShots(kWhole));
    EXPECT_EQ(Files(pictures / "Vantrel").size(), kMaxPendingShots);
}

// A shot held by its folder past the limit is given up with one line, never
// to appear, and the shots after it are saved again.
TEST_F(Screenshot, AShotNotWrittenInItsTimeIsGivenUp) {
    const fs::path pictures = Scratch("Pictures");
    std::vector<uint32_t> argb(size_t(plat::kWidth) * plat::kHeight, 0xFF5555FFu);
    Gate gate;
    ::testing::internal::CaptureStderr();
    SaveShot(argb.data(), gate.Pictures(pictures));
    SaveShot(argb.data(), gate.Pictures(pictures));
    EXPECT_FALSE(WaitForShots(std::chrono::milliseconds(50)));
    gate.Open();
    EXPECT_TRUE(WaitForShots(kWhole));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Vantrel: screenshot not saved: not written within 0.05 s\n");
    EXPECT_EQ(Files(pictures / "Vantrel").size(), 0u);

    SaveShot(argb.data(), [pictures] { return pictures; });
    EXPECT_TRUE(WaitForShots(kWhole));
    EXPECT_EQ(Files(pictures / "Vantrel").size(), 1u);
}

// Every colour at many places, the background shown as light green.
TEST_F(Screenshot, TheFileHoldsThePictureAsShown) {
    auto frame = std::make_unique<plat::Frame>();
    for (int y = 0; y < plat::kHeight; ++y)
        for (int x = 0; x < plat::kWidth; ++x)
            frame->pixels[y][x] = static_cast<uint8_t>((x / 7 + y / 3) % 16);
    frame->background = 10;
    std::vector<uint32_t> argb(size_t(plat::kWidth) * plat::kHeight);
    plat::FrameToArgb(*frame, argb.data(), plat::kWidth);

    const fs::path pictures = Scratch("Pictures");
    SaveShot(argb.data(), [pictures] { return pictures; });
    WaitForShots(kWhole);
    std::vector<fs::path> files = Files(pictures / "Vantrel");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(
        std::regex_match(files[0].filename().string(), std::regex(R"(vantrel-\d{4}-\d\d-\d\d-\d{6}\.png)")))
        << files[0];
    pngfile::Picture got;
    std::string error;
    ASSERT_TRUE(pngfile::Read(files[0], got, error)) << error;
    ASSERT_EQ(got.width, plat::kWidth);
    ASSERT_EQ(got.height, plat::kHeight);
    EXPECT_EQ(got.pixels, argb);
}

// The game goes on; only the first failure of the run says so, in one line.
TEST_F(Screenshot, AFolderThatCannotBeWrittenCostsOneLineOnStandardError) {
    const fs::path file = Scratch("a-file");
    std::ofstream(file) << "not a folder";
    const fs::path folders[] = {fs::path(), file, file / "below", file / "below" / "deeper"};
    std::vector<uint32_t> argb(size_t(plat::kWidth) * plat::kHeight, 0xFF0000AAu);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    for (const fs::path& pictures : folders) SaveShot(argb.data(), [pictures] { return pictures; });
    WaitForShots(kWhole);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.rfind("Vantrel: screenshot not saved: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(Contents(file), "not a folder");
}

}  // namespace
