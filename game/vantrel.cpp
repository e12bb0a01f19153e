// SPDX-License-Identifier: GPL-2.0-or-later
// vantrel.cpp - the game's main program: start-up in its fixed order, then the play loop.
#include "vantrel.h"

#include "game_state.h"
#include "input/mouse_io.h"
#include "platform/graphics/graph.h"
#include "platform/hub/runtime.h"
#include "play_loop.h"
#include "screens.h"

void ReportFailure(const std::string& label) {
    WriteLine(label + ": " + GraphErrorMsg(GraphResult()));
    Halt(1);
}

namespace {

void RegisterDrivers() {
    struct Linked {
        BgiLinked* proc;
        const char* label;
    };
    static const Linked kDrivers[] = {{&CGADriverProc, "CGA"},
                                      {&EGAVGADriverProc, "EGA/VGA"},
                                      {&HercDriverProc, "Herc"},
                                      {&ATTDriverProc, "AT&T"},
                                      {&PC3270DriverProc, "PC 3270"}};
    static const Linked kFonts[] = {{&GothicFontProc, "Gothic"},
                                    {&SansSerifFontProc, "SansSerif"},
                                    {&SmallFontProc, "Small"},
                                    {&TriplexFontProc, "Triplex"}};
    for (const Linked& d : kDrivers)
        if (RegisterBGIdriver(d.proc) < 0) ReportFailure(d.label);
    for (const Linked& f : kFonts)
        if (RegisterBGIfont(f.proc) < 0) ReportFailure(f.label);
}

// Draws the two white wedges at the aim's start, (320, 240), and saves them:
// the play loop only ever copies these images, it never draws a marker.
void DrawAndSaveMarkers() {
    SetColor(15);
    SetBkColor(1);
    MoveTo(619, AimY);
    LineRel(20, -16);
    MoveTo(619, AimY);
    LineRel(20, 16);
    SetFillStyle(SolidFill, 15);
    FloodFill(629, AimY, 15);  // the screen edge closes the wedge's third side
    MoveTo(AimX, 459);
    LineRel(16, 20);
    MoveTo(AimX, 459);
    LineRel(-16, 20);
    FloodFill(AimX, 469, 15);
    BottomMarkerImage = GetMem(ImageSize(301, 456, 339, 479));
    GetImage(301, 456, 339, 479, BottomMarkerImage);
    RightMarkerImage = GetMem(ImageSize(616, 220, 639, 260));
    GetImage(616, 220, 639, 260, RightMarkerImage);
}

}  // namespace

void StartUp() {
    RegisterDrivers();
    Randomize();
    // GraphDriver is still 0, detection: it picks the EGA/VGA driver's 640 x 480
    // mode. A failure is not examined here; it stops the program at the title
    // screen's first drawing.
    InitGraph(GraphDriver, GraphMode, "");
    ShowTitle();
    MouseReset();
    ShotHit = 0;
    AimX = 320;
    AimY = 240;
    DrawAndSaveMarkers();
    SetFillStyle(SolidFill, 8);
    Bar(0, 0, 639, 30);
}

void VantrelMain() {
    StartUp();
    PlayLoop();
}
