// sdl_mapping_test.cpp - the SDL back end's pure mappings: picture placement
// and pointer mapping for window sizes, and host keys to set-1 codes.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <vector>

#include "keymap.h"
#include "layout.h"

namespace {

using plat::sdl::Fit;
using plat::sdl::Layout;
using plat::sdl::Point;
using plat::sdl::SurfaceToWindow;
using plat::sdl::WindowToSurface;

// Checks the SDL mappings as plain calculations, without opening a window. One table of window
// sizes feeds both the placement test and the round trip between surface and window points, so a
// size added there is covered by both. A second table pairs host key presses and releases with the
// exact sequence of set-1 codes expected from ToSet1.
struct FitCase {
    int win_w, win_h;
    Layout want;
};

// From 640x480 up, the factor is the smaller of win_w / 640 and win_h / 480, rounded down, and the
// spare space is halved, rounding down. 1920x1080 allows 3 across but 2 down, so 2x leaves 640 and
// 120 spare, giving the corner (320, 60). Below that size the picture shrinks: 600x400 is limited
// by its height, 400 * 4 / 3 = 533 wide, with 67 spare and x at 33. An empty window gives an empty
// layout.
const FitCase kFits[] = {
    {640, 480, {0, 0, 640, 480}},
    {1024, 768, {192, 144, 640, 480}},      // 1x with letterbox all round
    {1920, 1080, {320, 60, 1280, 960}},     // 2x
    {1280, 1024, {0, 32, 1280, 960}},
    {2560, 1440, {320, 0, 1920, 1440}},     // 3x
    {1279, 959, {319, 239, 640, 480}},      // just short of 2x
    {600, 400, {33, 0, 533, 400}},          // smaller than 1x: largest 4:3 fit
    {320, 480, {0, 120, 320, 240}},
    {0, 0, {0, 0, 0, 0}},
};

TEST(SdlLayout, FitsWholeFactorsCentredElseLargestFit) {
    for (const FitCase& c : kFits) {
        Layout got = Fit(c.win_w, c.win_h);
        EXPECT_EQ(got, c.want) << c.win_w << "x" << c.win_h << " gave " << got.x << "," << got.y
                               << " " << got.w << "x" << got.h;
    }
}

TEST(SdlLayout, PointerOnAShownPixelReadsThatPixel) {
    for (const FitCase& c : kFits) {
        Layout l = Fit(c.win_w, c.win_h);
        // This also keeps the factor k below at 1 or more, and passes over the empty layout.
        if (l.w < 640) continue;  // shrunk pictures do not show every pixel
        for (int x = 0; x < 640; ++x) {
            // One pass over x also visits all 480 rows: y falls from 479 to 0, then starts again
            // at 479 when x reaches 480.
            Point w = SurfaceToWindow(l, x, 479 - x % 480);
            Point s = WindowToSurface(l, w.x, w.y);
            ASSERT_EQ(s.x, x) << c.win_w << "x" << c.win_h;
            ASSERT_EQ(s.y, 479 - x % 480) << c.win_w << "x" << c.win_h;
        }
        // Whole factors make every surface pixel a k by k block, so k - 1 is the offset of a
        // block's last window pixel; at 1x it is 0.
        int k = l.w / 640;
        // The last window pixel of a surface pixel's block still reads it.
        EXPECT_EQ(WindowToSurface(l, l.x + 5 * k + k - 1, l.y + 7 * k + k - 1).x, 5);
        EXPECT_EQ(WindowToSurface(l, l.x + 5 * k + k - 1, l.y + 7 * k + k - 1).y, 7);
        // The letterbox and the space beyond the window clamp to the edges.
        EXPECT_EQ(WindowToSurface(l, l.x - 1, l.y - 1).x, 0);
        EXPECT_EQ(WindowToSurface(l, -50, -50).y, 0);
        // l.x + l.w is the first column past the picture, so it must clamp to 639 and not read as
        // 640.
        EXPECT_EQ(WindowToSurface(l, l.x + l.w, l.y + l.h).x, 639);
        EXPECT_EQ(WindowToSurface(l, c.win_w + 100, c.win_h + 100).y, 479);
    }
}

TEST(SdlLayout, WarpLandsInTheMiddleOfTheBlock) {
    Layout l = Fit(1920, 1080);  // 2x at (320, 60)
    Point p = SurfaceToWindow(l, 320, 240);
    // The offset into a block is (k - 1) / 2 rounded down. A 2x block has no middle pixel, so the
    // offset is 0 and x is 320 + 320 * 2 = 960.
    EXPECT_EQ(p.x, 320 + 640);
    EXPECT_EQ(p.y, 60 + 480);
    l = Fit(2560, 1440);  // 3x at (320, 0)
    p = SurfaceToWindow(l, 0, 479);
    EXPECT_EQ(p.x, 321);
    // At 3x the offset is 1: 479 * 3 + 1 = 1438.
    EXPECT_EQ(p.y, 1438);
}

// An empty want means that the key must produce no event at all.
struct KeyCase {
    SDL_Scancode sc;
    bool down, ctrl;
    std::vector<std::pair<int, bool>> want;  // (code, extended)
};

TEST(SdlKeymap, HostKeysGiveTheKeyboardsSet1Events) {
    // A release is the press code with 80h added, as 1Eh and 9Eh for A. The extended flag is what
    // tells Up from keypad 8, both 48h. Pause sends its whole six-code sequence on the press and
    // nothing on release, while with Ctrl it becomes extended 46h with an ordinary release.
    const KeyCase cases[] = {
        {SDL_SCANCODE_A, true, false, {{0x1E, false}}},
        {SDL_SCANCODE_A, false, false, {{0x9E, false}}},
        {SDL_SCANCODE_ESCAPE, true, false, {{0x01, false}}},
        {SDL_SCANCODE_ESCAPE, false, false, {{0x81, false}}},
        {SDL_SCANCODE_GRAVE, true, false, {{0x29, false}}},
        {SDL_SCANCODE_F12, true, false, {{0x58, false}}},
        {SDL_SCANCODE_NONUSBACKSLASH, true, false, {{0x56, false}}},
        {SDL_SCANCODE_UP, true, false, {{0x48, true}}},
        {SDL_SCANCODE_UP, false, false, {{0xC8, true}}},
        {SDL_SCANCODE_KP_8, true, false, {{0x48, false}}},
        {SDL_SCANCODE_INSERT, true, false, {{0x52, true}}},
        {SDL_SCANCODE_KP_0, true, false, {{0x52, false}}},
        {SDL_SCANCODE_PAGEDOWN, false, false, {{0xD1, true}}},
        {SDL_SCANCODE_KP_ENTER, true, false, {{0x1C, true}}},
        {SDL_SCANCODE_KP_DIVIDE, true, false, {{0x35, true}}},
        {SDL_SCANCODE_RCTRL, false, false, {{0x9D, true}}},
        {SDL_SCANCODE_RALT, true, false, {{0x38, true}}},
        {SDL_SCANCODE_LALT, true, false, {{0x38, false}}},
        {SDL_SCANCODE_PAUSE, true, true, {{0x46, true}}},
        {SDL_SCANCODE_PAUSE, false, true, {{0xC6, true}}},
        {SDL_SCANCODE_PAUSE, true, false,
         {{0xE1, false}, {0x1D, false}, {0x45, false}, {0xE1, false}, {0x9D, false}, {0xC5, false}}},
        {SDL_SCANCODE_PAUSE, false, false, {}},
        {SDL_SCANCODE_PRINTSCREEN, true, false, {{0x2A, true}, {0x37, true}}},
        {SDL_SCANCODE_F13, true, false, {}},
        {SDL_SCANCODE_AUDIOPLAY, true, false, {}},
    };
    for (const KeyCase& c : cases) {
        plat::sdl::RawKeys got = plat::sdl::ToSet1(c.sc, c.down, c.ctrl);
        std::vector<std::pair<int, bool>> seq;
        // Only the first count entries belong to the result; comparing them as a vector checks
        // number, order and flags together.
        for (int i = 0; i < got.count; ++i) seq.emplace_back(got.keys[i].code, got.keys[i].extended);
        EXPECT_EQ(seq, c.want) << SDL_GetScancodeName(c.sc) << (c.down ? " down" : " up");
    }
}

}  // namespace
