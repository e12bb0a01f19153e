// SPDX-License-Identifier: GPL-2.0-or-later
// graph_state_test.cpp - entering and leaving graphics mode, registration,
// error codes and texts, colours and the current position.
#include <functional>
#include <string>

#include "graph_support.h"
#include "platform/hub/runtime.h"

namespace {

using graphtest::EnterGraphics;

// Checks the graphics layer's state rather than its shapes: what InitGraph sets up, what happens
// without it, and how colours, styles and the current position are kept. Each test begins with a
// fresh platform, either directly or through EnterGraphics, so no setting leaks in from another
// test. Error codes are read through GraphResult, which resets the code, so the order of those
// reads matters.
TEST(GraphMode, InitGraphDetectsVgaAndStartsFromTheDefaults) {
    plat::test::Fresh();
    // A pixel left from before, to show that InitGraph clears the surface.
    plat::Screen().pixels[10][10] = 7;
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(mode, VGAHi);
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_TRUE(plat::Screen().visible);
    EXPECT_TRUE(plat::test::Current().screen_open_);
    EXPECT_EQ(plat::Screen().pixels[10][10], 0);
    EXPECT_EQ(GetColor(), 15);
    EXPECT_EQ(GetBkColor(), 0);
    EXPECT_EQ(GetX(), 0);
    EXPECT_EQ(GetY(), 0);
    // Solid white fill, thin lines in copy mode.
    Bar(0, 0, 0, 0);
    EXPECT_EQ(GetPixel(0, 0), 15);
    Line(5, 5, 9, 5);
    // The repeat tells copy from XOR: in XOR the second pass would turn 15 back to 0. Row 4 stays
    // dark only if the line is one pixel wide.
    Line(5, 5, 9, 5);
    EXPECT_EQ(GetPixel(7, 5), 15);
    EXPECT_EQ(GetPixel(7, 4), 0);
}

TEST(GraphMode, NoDisplayLeavesGraphicsOffAndTheFirstDrawingHalts) {
    plat::test::Fresh({.display = false});
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), grNotDetected);
    EXPECT_EQ(GraphResult(), grOk);  // read once, then reset
    EXPECT_FALSE(plat::Screen().visible);

    // Queries such as GetColor, GetX and ImageSize must halt just as drawing does, not return a
    // made-up value.
    const std::function<void()> ops[] = {
        [] { SetColor(1); },
        [] { GetColor(); },
        [] { SetBkColor(1); },
        [] { ClearDevice(); },
        [] { MoveTo(1, 1); },
        [] { LineRel(1, 1); },
        [] { Line(0, 0, 1, 1); },
        [] { SetFillStyle(1, 1); },
        [] { SetLineStyle(0, 0, 3); },
        [] { SetWriteMode(1); },
        [] { PutPixel(1, 1, 1); },
        [] { GetPixel(1, 1); },
        [] { Bar(0, 0, 1, 1); },
        [] { Rectangle(0, 0, 1, 1); },
        [] { Circle(5, 5, 2); },
        [] { PieSlice(5, 5, 0, 360, 2); },
        [] { FloodFill(1, 1, 15); },
        [] { ImageSize(0, 0, 1, 1); },
        [] { Ellipse(5, 5, 0, 360, 2, 1); },
        [] { GetX(); },
    };
    for (size_t i = 0; i < std::size(ops); ++i) {
        // Each operation needs its own fresh platform, because the whole output is compared and
        // must hold the message exactly once.
        plat::test::Fresh({.display = false});
        InitGraph(driver, mode, "");
        EXPECT_EQ(plat::test::RunUntilHalt(ops[i]), 1) << "operation " << i;
        EXPECT_EQ(plat::test::Output(), "BGI Error: Graphics not initialized (use InitGraph)\n")
            << "operation " << i;
    }
}

TEST(GraphMode, CloseGraphEndsGraphicsMode) {
    EnterGraphics();
    CloseGraph();
    EXPECT_FALSE(plat::Screen().visible);
    EXPECT_FALSE(plat::test::Current().screen_open_);
    // After CloseGraph, drawing halts with the same 1 as when InitGraph never succeeded.
    EXPECT_EQ(plat::test::RunUntilHalt([] { PutPixel(0, 0, 1); }), 1);
}

TEST(GraphRegistration, LinkedDriversAndFontsRegisterWithoutGraphicsMode) {
    plat::test::Fresh();
    // A negative return means refusal. InitGraph is not called here, so registration must neither
    // halt nor print.
    for (BgiLinked* d :
         {&CGADriverProc, &EGAVGADriverProc, &HercDriverProc, &ATTDriverProc, &PC3270DriverProc})
        EXPECT_GE(RegisterBGIdriver(d), 0);
    for (BgiLinked* f : {&GothicFontProc, &SansSerifFontProc, &SmallFontProc, &TriplexFontProc})
        EXPECT_GE(RegisterBGIfont(f), 0);
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(plat::test::Output(), "");
}

TEST(GraphRegistration, DamagedHeadersAreRefusedWithTheirMessage) {
    struct Case {
        BgiLinked linked;
        bool font;
        int code;
        const char* message;
    };
    // The header must suit the kind being registered: BGIFNT is refused as a driver and BGIDRV as
    // a font, each with the error of the kind asked for.
    const Case cases[] = {
        {{"BGIDRX", 2}, false, grInvalidDriver, "Invalid device driver file ()"},
        {{"BGIFNT", 2}, false, grInvalidDriver, "Invalid device driver file ()"},
        {{"", 2}, false, grInvalidDriver, "Invalid device driver file ()"},
        {{"BGIFNX", 2}, true, grInvalidFont, "Invalid font file ()"},
        {{"BGIDRV", 2}, true, grInvalidFont, "Invalid font file ()"},
    };
    for (const Case& c : cases) {
        plat::test::Fresh();
        // The register functions take a pointer to non-const, and the cases are const.
        BgiLinked copy = c.linked;
        const int r = c.font ? RegisterBGIfont(&copy) : RegisterBGIdriver(&copy);
        EXPECT_LT(r, 0) << c.linked.magic;
        // Kept in a variable because a second GraphResult would give grOk, and both the code and
        // its text are checked.
        const int code = GraphResult();
        EXPECT_EQ(code, c.code) << c.linked.magic;
        EXPECT_EQ(GraphErrorMsg(code), c.message);
    }
    plat::test::Fresh();
    EXPECT_LT(RegisterBGIdriver(nullptr), 0);
    EXPECT_LT(RegisterBGIfont(nullptr), 0);
}

TEST(GraphRegistration, ErrorTexts) {
    plat::test::Fresh();
    EXPECT_EQ(GraphErrorMsg(grOk), "No error");
    EXPECT_EQ(GraphErrorMsg(grNoInitGraph), "Graphics not initialized (use InitGraph)");
    EXPECT_EQ(GraphErrorMsg(grNotDetected), "Graphics hardware not detected");
    // For these codes, 7 among them though it is positive, only some text is required, not its
    // wording.
    for (int code : {-3, -5, -11, -14, -99, 7}) EXPECT_FALSE(GraphErrorMsg(code).empty()) << code;
}

TEST(GraphColors, AreMaskedToFourBitsAndTheBackgroundOnlyChangesTheShownColour) {
    EnterGraphics();
    // Only the low four bits count: 0x1F gives 15, -1 gives 15, 17 gives 1 and 0x2C gives 12.
    SetColor(0x1F);
    EXPECT_EQ(GetColor(), 15);
    SetColor(-1);
    EXPECT_EQ(GetColor(), 15);
    SetBkColor(17);
    EXPECT_EQ(GetBkColor(), 1);
    EXPECT_EQ(plat::Screen().background, 1);
    // The background is held apart from the pixels, so they stay 0 when it changes, and
    // ClearDevice later zeroes them without resetting it.
    EXPECT_EQ(GetPixel(100, 100), 0);
    PutPixel(3, 4, 0x2C);
    EXPECT_EQ(GetPixel(3, 4), 12);
    ClearDevice();
    EXPECT_EQ(GetPixel(3, 4), 0);
    EXPECT_EQ(plat::Screen().background, 1);
}

TEST(GraphPosition, MovesAndRelativeLinesCarryTheCurrentPosition) {
    EnterGraphics();
    MoveTo(10, 20);
    // From (10, 20) this gives (15, 17), and LineRel then draws to (19, 17) and leaves the
    // position at its end.
    MoveRel(5, -3);
    EXPECT_EQ(GetX(), 15);
    EXPECT_EQ(GetY(), 17);
    LineRel(4, 0);
    EXPECT_EQ(GetX(), 19);
    EXPECT_EQ(GetPixel(15, 17), 15);
    EXPECT_EQ(GetPixel(19, 17), 15);
    LineTo(19, 25);
    EXPECT_EQ(GetY(), 25);
    EXPECT_EQ(GetPixel(19, 25), 15);
    Line(0, 0, 3, 3);  // Line leaves the position alone
    EXPECT_EQ(GetX(), 19);
    // Clearing also homes the position, so code that draws relative lines afterwards must move
    // first.
    ClearDevice();
    EXPECT_EQ(GetX(), 0);
    EXPECT_EQ(GetY(), 0);
}

TEST(GraphStyles, UnknownStylesAreRefusedAndLeaveTheOldOne) {
    EnterGraphics();
    SetFillStyle(1, 4);
    // Refused as a whole: the colour 5 is dropped along with the pattern, which is why the bar
    // below comes out in 4.
    SetFillStyle(3, 5);
    EXPECT_LT(GraphResult(), 0);
    SetLineStyle(0, 0, 2);
    // The earlier read reset the code, so this failure belongs to SetLineStyle alone.
    EXPECT_LT(GraphResult(), 0);
    SetWriteMode(7);
    Bar(0, 0, 0, 0);
    EXPECT_EQ(GetPixel(0, 0), 4);
    Line(0, 10, 5, 10);
    // Had mode 7 been taken as XOR, the second pass would erase the line; had width 2 thickened
    // it, row 11 would be lit.
    Line(0, 10, 5, 10);  // still thin, still copy
    EXPECT_EQ(GetPixel(2, 10), 15);
    EXPECT_EQ(GetPixel(2, 11), 0);
}

}  // namespace
