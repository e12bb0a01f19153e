// SPDX-License-Identifier: GPL-2.0-or-later
// graph_state.cpp - graphics mode, registration, errors, colours, the current
// position, styles and single pixels.
#include <cstring>
#include <string>

#include "platform/core/machine.h"
#include "platform/graphics/graph.h"
#include "platform/graphics/graph_layer.h"
#include "platform/graphics/private/graph_internal.h"

// The drivers and stroked fonts linked into the program. Only their headers
// matter: the layer draws everything itself, but registration still checks
// them, so that a damaged one fails the way a bad driver or font file does.
BgiLinked CGADriverProc{"BGIDRV", 1};
BgiLinked EGAVGADriverProc{"BGIDRV", 2};
BgiLinked HercDriverProc{"BGIDRV", 3};
BgiLinked ATTDriverProc{"BGIDRV", 4};
BgiLinked PC3270DriverProc{"BGIDRV", 5};
BgiLinked GothicFontProc{"BGIFNT", GothicFont};
BgiLinked SansSerifFontProc{"BGIFNT", SansSerifFont};
BgiLinked SmallFontProc{"BGIFNT", SmallFont};
BgiLinked TriplexFontProc{"BGIFNT", TriplexFont};

namespace {

// A request the layer cannot carry out (an unknown style or write mode).
constexpr int grError = -11;

// The layer's coordinates are 16-bit integers; the current position wraps
// like one, so that no run of relative moves can overflow.
int Wrap16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

bool HasMagic(const BgiLinked* p, const char* magic) {
    return p != nullptr && std::memcmp(p->magic, magic, 6) == 0 && p->magic[6] == 0 && p->magic[7] == 0;
}

// Registration keeps one bit per driver kind or font number (0-31).
unsigned Bit(int id) { return 1u << (static_cast<unsigned>(id) & 31u); }

void ClearSurface() {
    plat::Surface& s = plat::Screen();
    std::memset(s.pixels, 0, sizeof s.pixels);
    for (int y = 0; y < plat::kHeight; ++y) s.MarkRow(y, 0, plat::kWidth - 1);
}

}  // namespace

namespace plat::gfx {

GraphState g_graph;

void PowerOn() {
    g_graph = GraphState{};
    plat::Surface& s = plat::Screen();
    std::memset(s.pixels, 0, sizeof s.pixels);
    s.background = 0;
    s.visible = false;
    s.ClearDirty();
}

void RequireGraphics() {
    if (g_graph.active) return;
    Host().WriteOut("BGI Error: Graphics not initialized (use InitGraph)\n");
    Exit(1);
}

bool InGraphicsMode() { return g_graph.active; }

Settings CurrentSettings() {
    return {g_graph.write_mode, g_graph.line_thickness, g_graph.fill_pattern,       g_graph.fill_color,
            g_graph.text_font,  g_graph.text_size,      g_graph.registered_drivers, g_graph.registered_fonts};
}

}  // namespace plat::gfx

using plat::gfx::g_graph;

int RegisterBGIdriver(BgiLinked* driver) {
    if (!HasMagic(driver, "BGIDRV")) return g_graph.result = grInvalidDriver;
    g_graph.registered_drivers |= Bit(driver->id);
    return driver->id;
}

int RegisterBGIfont(BgiLinked* font) {
    if (!HasMagic(font, "BGIFNT")) return g_graph.result = grInvalidFont;
    g_graph.registered_fonts |= Bit(font->id);
    return font->id;
}

void InitGraph(int16_t& driver, int16_t& mode, const std::string& /*path: nothing is loaded*/) {
    // Detection finds the VGA; asking for it by name is the same. The surface
    // has no mode for any other adapter.
    if ((driver != Detect && driver != VGA) || !plat::Host().OpenScreen()) {
        g_graph.active = false;
        g_graph.result = grNotDetected;
        driver = static_cast<int16_t>(grNotDetected);  // as the original reports a failure
        return;
    }
    driver = VGA;
    mode = VGAHi;
    // Everything but the registrations starts afresh.
    plat::gfx::GraphState fresh;
    fresh.registered_drivers = g_graph.registered_drivers;
    fresh.registered_fonts = g_graph.registered_fonts;
    fresh.active = true;
    fresh.result = grOk;
    g_graph = fresh;
    plat::Surface& s = plat::Screen();
    s.visible = true;
    s.background = 0;
    ClearSurface();
}

void CloseGraph() {
    if (!g_graph.active) return;
    g_graph.active = false;
    plat::Screen().visible = false;
    plat::Host().CloseScreen();
}

int GraphResult() {
    const int r = g_graph.result;
    g_graph.result = grOk;
    return r;
}

std::string GraphErrorMsg(int code) {
    // The messages about files name the file last looked for; the layer
    // loads no files, so that name is always empty.
    switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics not initialized (use InitGraph)";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found ()";
    case grInvalidDriver: return "Invalid device driver file ()";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grError: return "Graphics error";
    case grInvalidFont: return "Invalid font file ()";
    case grInvalidFontNum: return "Invalid font number";
    default: return "Graphics error (" + std::to_string(code) + ")";
    }
}

void SetColor(int color) {
    plat::gfx::RequireGraphics();
    g_graph.color = plat::gfx::ColorIndex(color);
}

int GetColor() {
    plat::gfx::RequireGraphics();
    return g_graph.color;
}

void SetBkColor(int color) {
    plat::gfx::RequireGraphics();
    g_graph.bk_color = plat::gfx::ColorIndex(color);
    plat::Screen().background = static_cast<uint8_t>(g_graph.bk_color);
}

int GetBkColor() {
    plat::gfx::RequireGraphics();
    return g_graph.bk_color;
}

void ClearDevice() {
    plat::gfx::RequireGraphics();
    ClearSurface();
    g_graph.cp_x = g_graph.cp_y = 0;
}

// There are no view ports besides the whole screen.
void ClearViewPort() { ClearDevice(); }

void MoveTo(int x, int y) {
    plat::gfx::RequireGraphics();
    g_graph.cp_x = Wrap16(x);
    g_graph.cp_y = Wrap16(y);
}

void MoveRel(int dx, int dy) {
    plat::gfx::RequireGraphics();
    g_graph.cp_x = Wrap16(int64_t{g_graph.cp_x} + dx);
    g_graph.cp_y = Wrap16(int64_t{g_graph.cp_y} + dy);
}

void LineRel(int dx, int dy) {
    plat::gfx::RequireGraphics();
    const int x = Wrap16(int64_t{g_graph.cp_x} + dx), y = Wrap16(int64_t{g_graph.cp_y} + dy);
    plat::gfx::DrawLine(g_graph.cp_x, g_graph.cp_y, x, y, plat::gfx::ColorIndex(g_graph.color),
                        g_graph.line_thickness, g_graph.write_mode);
    g_graph.cp_x = x;
    g_graph.cp_y = y;
}

void LineTo(int x, int y) {
    plat::gfx::RequireGraphics();
    const int nx = Wrap16(x), ny = Wrap16(y);
    plat::gfx::DrawLine(g_graph.cp_x, g_graph.cp_y, nx, ny, plat::gfx::ColorIndex(g_graph.color),
                        g_graph.line_thickness, g_graph.write_mode);
    g_graph.cp_x = nx;
    g_graph.cp_y = ny;
}

void Line(int x1, int y1, int x2, int y2) {
    plat::gfx::RequireGraphics();
    plat::gfx::DrawLine(x1, y1, x2, y2, plat::gfx::ColorIndex(g_graph.color), g_graph.line_thickness,
                        g_graph.write_mode);
}

int GetX() {
    plat::gfx::RequireGraphics();
    return g_graph.cp_x;
}

int GetY() {
    plat::gfx::RequireGraphics();
    return g_graph.cp_y;
}

void SetLineStyle(int style, unsigned /*pattern: only solid lines*/, int thickness) {
    plat::gfx::RequireGraphics();
    if (style != SolidLn || (thickness != NormWidth && thickness != ThickWidth)) {
        g_graph.result = grError;
        return;
    }
    g_graph.line_thickness = thickness;
}

void SetWriteMode(int mode) {
    plat::gfx::RequireGraphics();
    if (mode == CopyPut || mode == XORPut) g_graph.write_mode = mode;
}

void SetFillStyle(int pattern, int color) {
    plat::gfx::RequireGraphics();
    if (pattern != EmptyFill && pattern != SolidFill && pattern != LtBkSlashFill) {
        g_graph.result = grError;
        return;
    }
    g_graph.fill_pattern = pattern;
    g_graph.fill_color = plat::gfx::ColorIndex(color);
}

void PutPixel(int x, int y, int color) {
    plat::gfx::RequireGraphics();
    plat::gfx::Plot(x, y, plat::gfx::ColorIndex(color));
}

int GetPixel(int x, int y) {
    plat::gfx::RequireGraphics();
    if (static_cast<unsigned>(x) >= plat::kWidth || static_cast<unsigned>(y) >= plat::kHeight) return 0;
    return plat::Screen().pixels[y][x];
}
