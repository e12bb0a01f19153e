// SPDX-License-Identifier: GPL-2.0-or-later
// screenshot_test.cpp - screenshots: their names, files that never replace
// an earlier one, the picture read back pixel for pixel, and folders that
// cannot be written.
#include "platform/backends/core/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/surface.h"
#include "png_file.h"

namespace {

namespace fs = std::filesystem;
using plat::backends::SaveShot;
using plat::backends::ShotName;
using plat::backends::WaitForShots;
using plat::backends::WriteNewFile;

// Saves pictures into a scratch folder of its own and checks the names, the bytes and the messages
// that come out. ShotName and WriteNewFile are called directly, while SaveShot is followed by
// WaitForShots before its files or its output are looked at, since the saving is done on another
// thread.
std::tm Time(int year, int month, int day, int hour, int min, int sec) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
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

// With the error code given, a folder that cannot be opened yields an empty list instead of an
// exception. The order of the files is unspecified.
std::vector<fs::path> Files(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) files.push_back(e.path());
    return files;
}

class Screenshot : public ::testing::Test {
protected:
    // The wait comes first: a save still under way could write into the folder while it is being
    // removed.
    void TearDown() override {
        WaitForShots();
        fs::remove_all(dir_);
    }
    // Makes only the parent; the named entry itself is left for the test to create, or to leave
    // missing.
    fs::path Scratch(const char* name) {
        fs::create_directories(dir_);
        return dir_ / name;
    }
    // The process id keeps test processes running at the same time out of each other's files.
    fs::path dir_ = fs::temp_directory_path() / ("vantrel-shot-" + std::to_string(getpid()));
};

TEST(ShotName, IsTheLocalTimeToTheSecondAndACountFromTheSecondShotOn) {
    struct Case {
        std::tm when;
        int n;
        const char* want;
    };
    // The first shot has no count; later ones add it without padding, while the date and time
    // fields are padded with zeros.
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
    // Takes the name without a count, so the loop's first write must move on to -2, the next to -3
    // and the last to -4.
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
    // A missing folder is not created here: the result is an empty path, and the error names the
    // file that was tried.
    EXPECT_TRUE(WriteNewFile(Scratch("missing"), when, {1, 2, 3}, error).empty());
    EXPECT_NE(error.find(ShotName(when, 1)), std::string::npos) << error;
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
    // The folder is captured by value, so the callable does not depend on this function's
    // variables when the saving thread runs it.
    SaveShot(argb.data(), [pictures] { return pictures; });
    WaitForShots();
    // Neither Pictures nor the Vantrel folder in it exists beforehand; the save has to make both.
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
    // No folder at all, a file in the folder's place, and two paths leading through that file.
    // None of them needs special permissions to fail.
    const fs::path folders[] = {fs::path(), file, file / "below", file / "below" / "deeper"};
    std::vector<uint32_t> argb(size_t(plat::kWidth) * plat::kHeight, 0xFF0000AAu);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    for (const fs::path& pictures : folders) SaveShot(argb.data(), [pictures] { return pictures; });
    // Must come before the captured text is fetched, or a late message would be missed.
    WaitForShots();
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.rfind("Vantrel: screenshot not saved: ", 0), 0u) << err;
    // Four failed saves, one line end. A save failing in an earlier test of the same process would
    // already have used up that line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(Contents(file), "not a folder");
}

}  // namespace
