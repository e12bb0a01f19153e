// SPDX-License-Identifier: GPL-2.0-or-later
// png_file_test.cpp - PNG files written and read back, and the failures
// reported instead of crashing.
#include "png_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/surface.h"

namespace {

namespace fs = std::filesystem;

class PngFile : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(dir_); }
    // A file in this process's own scratch folder.
    fs::path Scratch(const char* name) {
        fs::create_directories(dir_);
        return dir_ / name;
    }
    // Named by the case too: the wasm build's getpid() is the same in every
    // process, and ctest runs the cases side by side.
    fs::path dir_ =
        fs::temp_directory_path() / ("vantrel-png-" + std::to_string(getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// Every palette colour at every place of an odd-sized picture, alpha ignored on the way in.
TEST_F(PngFile, WritesAndReadsBackEveryPixel) {
    const int w = 37, h = 5;
    std::vector<uint32_t> in(w * h);
    for (size_t i = 0; i < in.size(); ++i) in[i] = (uint32_t(i) << 24) | plat::kPalette[(i * 7) % 16];
    std::string error;
    const fs::path file = Scratch("round.png");
    ASSERT_TRUE(pngfile::Write(file, in.data(), w, h, error)) << error;
    pngfile::Picture out;
    ASSERT_TRUE(pngfile::Read(file, out, error)) << error;
    ASSERT_EQ(out.width, w);
    ASSERT_EQ(out.height, h);
    for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out.pixels[i], 0xFF000000u | in[i]) << "pixel " << i;
}

// Pictures that take each way of the encoder: literals, runs longer than one
// match, rows that repeat the row above, rows too wide for the row above to be
// in reach, and noise with nothing to repeat.
TEST_F(PngFile, PicturesOfEveryShapeReadBackAsWritten) {
    uint32_t seed = 12345;
    auto noise = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    struct Case {
        const char* name;
        int w, h;
        std::function<uint32_t(int, int)> pixel;
    };
    const Case cases[] = {
        {"one pixel", 1, 1, [](int, int) { return 0xFFAA5500u; }},
        {"a long run", 1000, 2, [](int x, int) { return x < 997 ? 0xFF0000AAu : 0xFFFFFFFFu; }},
        {"stripes", 640, 480, [](int x, int y) { return plat::kPalette[(x / 40 + y / 30) % 16]; }},
        {"too wide to reach the row above", 11000, 3,
         [](int x, int y) { return plat::kPalette[(x / 500 + y) % 16]; }},
        {"noise", 300, 200, [&noise](int, int) { return noise() & 0xFFFFFFu; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> in(size_t(c.w) * size_t(c.h));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                in[size_t(y) * size_t(c.w) + size_t(x)] = 0xFF000000u | c.pixel(x, y);
        std::string error;
        const fs::path file = Scratch("shape.png");
        ASSERT_TRUE(pngfile::Write(file, in.data(), c.w, c.h, error)) << error;
        pngfile::Picture out;
        ASSERT_TRUE(pngfile::Read(file, out, error)) << error;
        ASSERT_EQ(out.width, c.w);
        ASSERT_EQ(out.height, c.h);
        EXPECT_TRUE(out.pixels == in);
    }
}

TEST_F(PngFile, FailuresAreReportedWithTheFileName) {
    const fs::path text = Scratch("not-a.png");
    std::ofstream(text) << "plain text, no PNG signature\n";
    const fs::path truncated = Scratch("truncated.png");
    {
        uint32_t px[64] = {};
        std::string error;
        ASSERT_TRUE(pngfile::Write(truncated, px, 8, 8, error)) << error;
        fs::resize_file(truncated, 40);
    }
    for (const fs::path& file : {Scratch("missing.png"), text, truncated}) {
        pngfile::Picture picture;
        std::string error;
        EXPECT_FALSE(pngfile::Read(file, picture, error)) << file;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
    uint32_t px = 0;
    std::string error;
    EXPECT_FALSE(pngfile::Write(Scratch("no-such-dir") / "x.png", &px, 1, 1, error));
    EXPECT_NE(error.find("x.png"), std::string::npos) << error;
    EXPECT_FALSE(pngfile::Write(Scratch("empty.png"), &px, 0, 1, error));
}

}  // namespace
