// SPDX-License-Identifier: GPL-2.0-or-later
// graph_image_test.cpp - saving boxes of pixels and putting them back, with
// the rule that decides whether an image is drawn at all.
#include <vector>

#include "graph_support.h"

namespace {

using graphtest::EnterGraphics;
using graphtest::Lit;

// A 10 x 5 image of colour 7 with a colour 0 hole at its column 2, row 1.
std::vector<uint8_t> Sample() {
    EnterGraphics();
    SetFillStyle(SolidFill, 7);
    Bar(0, 0, 9, 4);
    PutPixel(2, 1, 0);
    std::vector<uint8_t> image(ImageSize(0, 0, 9, 4));
    GetImage(0, 0, 9, 4, image.data());
    return image;
}

TEST(GraphImages, PutImageDrawsOnlyWithinTheSidesAndBelowTheTop) {
    const std::vector<uint8_t> image = Sample();
    ASSERT_EQ(image.size(), 4u + 10 * 5);
    struct Case {
        int x, y;
        size_t lit;  // pixels of colour 7 drawn
    };
    const Case cases[] = {
        {0, 0, 49},     {630, 0, 49},  // the right edge exactly
        {631, 0, 0},    {-1, 0, 0},    {0, -1, 0},      {100, 475, 49},
        {100, 477, 29},  // rows past 479 are cut
        {100, 479, 10}, {100, 480, 0}, {-32768, 10, 0}, {32767, 10, 0},
    };
    for (const Case& c : cases) {
        EnterGraphics();
        PutImage(c.x, c.y, image.data(), CopyPut);
        EXPECT_EQ(Lit().size(), c.lit) << c.x << "," << c.y;
    }
}

TEST(GraphImages, CopyReplacesAndXorCombines) {
    const std::vector<uint8_t> image = Sample();
    EnterGraphics();
    SetFillStyle(SolidFill, 3);
    Bar(0, 0, 639, 479);
    PutImage(20, 20, image.data(), CopyPut);
    EXPECT_EQ(GetPixel(20, 20), 7);
    EXPECT_EQ(GetPixel(22, 21), 0);  // the hole is copied too
    EXPECT_EQ(GetPixel(30, 20), 3);
    PutImage(100, 100, image.data(), XORPut);
    EXPECT_EQ(GetPixel(100, 100), 7 ^ 3);
    EXPECT_EQ(GetPixel(102, 101), 3);
    PutImage(100, 100, image.data(), XORPut);
    EXPECT_EQ(GetPixel(100, 100), 3);
    PutImage(200, 200, image.data(), 3);  // other modes copy
    EXPECT_EQ(GetPixel(200, 200), 7);
}

TEST(GraphImages, GetImageReadsOffScreenPixelsAsZero) {
    EnterGraphics();
    SetFillStyle(SolidFill, 12);
    Bar(0, 0, 639, 479);
    ASSERT_EQ(ImageSize(1, 1, -2, -2), 4u + 16);  // corners in any order
    std::vector<uint8_t> image(ImageSize(-2, -2, 1, 1), 0xEE);
    GetImage(1, 1, -2, -2, image.data());
    EXPECT_EQ(image[0], 3);
    EXPECT_EQ(image[2], 3);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(image[4 + row * 4 + col], row >= 2 && col >= 2 ? 12 : 0) << col << "," << row;
}

TEST(GraphImages, BoxesTooLargeForTheHeaderHaveNoImage) {
    EnterGraphics();
    EXPECT_EQ(ImageSize(0, 0, 65535, 0), 4u + 65536);
    EXPECT_EQ(ImageSize(0, 0, 65536, 0), 0u);
    EXPECT_EQ(ImageSize(-2147483647 - 1, 0, 2147483647, 0), 0u);
    uint8_t guard[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    GetImage(0, 0, 70000, 70000, guard);
    EXPECT_EQ(guard[0], 1);  // nothing written
}

}  // namespace
