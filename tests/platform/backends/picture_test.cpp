// SPDX-License-Identifier: GPL-2.0-or-later
// picture_test.cpp - the picture a host back end keeps: kept from a frame,
// black when new or cleared, given to a canvas with red and blue in their
// places, placed by its window's size (and told when that moves it), and
// drawn into a buffer of its own as the scaler draws it.
#include "platform/backends/core/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using plat::Scaling;
using plat::backends::Fit;
using plat::backends::KeptPicture;
using plat::backends::Layout;
using plat::backends::Scaler;

constexpr size_t kPixels = static_cast<size_t>(plat::kWidth) * plat::kHeight;

// A frame of every colour, in stripes.
std::unique_ptr<plat::Frame> Stripes() {
    auto frame = std::make_unique<plat::Frame>();
    for (int y = 0; y < plat::kHeight; ++y)
        for (int x = 0; x < plat::kWidth; ++x)
            frame->pixels[y][x] = static_cast<uint8_t>((x / 5 + y / 3) % 16);
    return frame;
}

std::vector<uint32_t> Pixels(const KeptPicture& p) { return {p.Argb(), p.Argb() + kPixels}; }

TEST(KeptPicture, KeepsTheLastFrameAndIsBlackWhenNewOrCleared) {
    KeptPicture picture(Scaling::Whole);
    EXPECT_EQ(Pixels(picture), std::vector<uint32_t>(kPixels, 0xFF000000u));
    auto frame = Stripes();
    std::vector<uint32_t> want(kPixels);
    plat::FrameToArgb(*frame, want.data(), plat::kWidth);
    picture.Keep(*frame);
    EXPECT_EQ(Pixels(picture), want);
    picture.Clear();
    EXPECT_EQ(Pixels(picture), std::vector<uint32_t>(kPixels, 0xFF000000u));
}

TEST(KeptPicture, GivesACanvasTheBytesRedGreenBlueAlpha) {
    KeptPicture picture(Scaling::Whole);
    picture.Keep(*Stripes());
    std::vector<uint32_t> rgba(kPixels);
    picture.ToRgba(rgba.data());
    for (size_t i = 0; i < kPixels; ++i) {
        const uint32_t argb = picture.Argb()[i];
        const auto* bytes = reinterpret_cast<const uint8_t*>(&rgba[i]);  // as the canvas reads them
        ASSERT_EQ(bytes[0], argb >> 16 & 0xFF) << i;
        ASSERT_EQ(bytes[1], argb >> 8 & 0xFF) << i;
        ASSERT_EQ(bytes[2], argb & 0xFF) << i;
        ASSERT_EQ(bytes[3], 0xFF) << i;
    }
}

TEST(KeptPicture, IsPlacedByItsWindowAndToldWhenThatMovesIt) {
    struct Step {
        int w, h;
        bool unfit_first, moved;
    };
    const Step steps[] = {
        {1920, 1080, false, true},   // the first place
        {1920, 1080, false, false},  // the same window again
        {1922, 1080, false, true},   // two pixels wider: the picture moves
        {1922, 1080, true, true},    // placed nowhere meanwhile, as when no window is open
        {0, 0, false, true},         // an empty window shows nothing
    };
    for (Scaling scaling : {Scaling::Whole, Scaling::Sharp, Scaling::Auto}) {
        KeptPicture picture(scaling);
        EXPECT_EQ(picture.Placed(), Layout{});
        for (const Step& s : steps) {
            if (s.unfit_first) picture.Unfit();
            EXPECT_EQ(picture.Fit(s.w, s.h), s.moved) << s.w << " x " << s.h;
            EXPECT_EQ(picture.Placed(), Fit(s.w, s.h, scaling)) << s.w << " x " << s.h;
        }
    }
}

TEST(KeptPicture, DrawsIntoABufferOfItsOwnAsTheScalerDraws) {
    for (Scaling scaling : {Scaling::Whole, Scaling::Sharp}) {
        KeptPicture picture(scaling);
        picture.Keep(*Stripes());
        picture.Fit(1366, 768);
        const Layout& l = picture.Placed();
        std::vector<uint32_t> want(static_cast<size_t>(l.w) * l.h);
        Scaler().Draw(l, picture.Argb(), want.data(), l.w);
        const uint32_t* got = picture.Scaled();
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got)) << static_cast<int>(scaling);
    }
}

}  // namespace
