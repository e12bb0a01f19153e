// graph_state.cpp - graphics mode, registration, errors, colours, the current
// position, styles and single pixels.
#include <cstring>

#include "graph.h"
#include "graph_internal.h"
#include "platform.h"
#include "runtime.h"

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

namespace gfx {

GraphState G;

void ResetGraphState() {
    G = GraphState{};
    plat::Surface& s = plat::Screen();
    std::memset(s.pixels, 0, sizeof s.pixels);
    s.background = 0;
    s.visible = false;
    s.ClearDirty();
}

void RequireGraphics() {
    if (G.active) return;
    WriteLine("BGI Error: Graphics not initialized (use InitGraph)");
    Halt(1);
}

}  // namespace gfx

using gfx::G;

int RegisterBGIdriver(BgiLinked* driver) {
    if (!HasMagic(driver, "BGIDRV")) return G.result = grInvalidDriver;
    G.registered_drivers |= Bit(driver->id);
    return driver->id;
}

int RegisterBGIfont(BgiLinked* font) {
    if (!HasMagic(font, "BGIFNT")) return G.result = grInvalidFont;
    G.registered_fonts |= Bit(font->id);
    return font->id;
}

void InitGraph(int16_t& driver, int16_t& mode, const std::string& /*path: nothing is loaded*/) {
    // Detection finds the VGA; asking for it by name is the same. The surface
    // has no mode for any other adapter.
    if ((driver != Detect && driver != VGA) || !plat::Host().OpenScreen()) {
        G.active = false;
        G.result = grNotDetected;
        driver = static_cast<int16_t>(grNotDetected);  // as the original reports a failure
        return;
    }
    driver = VGA;
    mode = VGAHi;
    // Everything but the registrations and the file name starts afresh.
    gfx::GraphState fresh;
    fresh.last_file = G.last_file;
    fresh.registered_drivers = G.registered_drivers;
    fresh.registered_fonts = G.registered_fonts;
    fresh.active = true;
    fresh.result = grOk;
    G = fresh;
    plat::Surface& s = plat::Screen();
    s.visible = true;
    s.background = 0;
    ClearSurface();
}

void CloseGraph() {
    if (!G.active) return;
    G.active = false;
    plat::Screen().visible = false;
    plat::Host().CloseScreen();
}

int GraphResult() {
    const int r = G.result;
    G.result = grOk;
    return r;
}

std::string GraphErrorMsg(int code) {
    switch (code) {
        case grOk: return "No error";
        case grNoInitGraph: return "Graphics not initialized (use InitGraph)";
        case grNotDetected: return "Graphics hardware not detected";
        case grFileNotFound: return "Device driver file not found (" + G.last_file + ")";
        case grInvalidDriver: return "Invalid device driver file (" + G.last_file + ")";
        case grNoLoadMem: return "Not enough memory to load driver";
        case grError: return "Graphics error";
        case grInvalidFont: return "Invalid font file (" + G.last_file + ")";
        case grInvalidFontNum: return "Invalid font number";
        default: return "Graphics error (" + NumberText(code) + ")";
    }
}

void SetColor(int color) {
    gfx::RequireGraphics();
    G.color = gfx::ColorIndex(color);
}

int GetColor() {
    gfx::RequireGraphics();
    return G.color;
}

void SetBkColor(int color) {
    gfx::RequireGraphics();
    G.bk_color = gfx::ColorIndex(color);
    plat::Screen().background = static_cast<uint8_t>(G.bk_color);
}

int GetBkColor() {
    gfx::RequireGraphics();
    return G.bk_color;
}

void ClearDevice() {
    gfx::RequireGraphics();
    ClearSurface();
    G.cp_x = G.cp_y = 0;
}

// There are no view ports besides the whole screen.
void ClearViewPort() { ClearDevice(); }

void MoveTo(int x, int y) {
    gfx::RequireGraphics();
    G.cp_x = Wrap16(x);
    G.cp_y = Wrap16(y);
}

void MoveRel(int dx, int dy) {
    gfx::RequireGraphics();
    G.cp_x = Wrap16(int64_t{G.cp_x} + dx);
    G.cp_y = Wrap16(int64_t{G.cp_y} + dy);
}

void LineRel(int dx, int dy) {
    gfx::RequireGraphics();
    const int x = Wrap16(int64_t{G.cp_x} + dx), y = Wrap16(int64_t{G.cp_y} + dy);
    gfx::DrawLine(G.cp_x, G.cp_y, x, y, gfx::ColorIndex(G.color), G.line_thickness, G.write_mode);
    G.cp_x = x;
    G.cp_y = y;
}

void LineTo(int x, int y) {
    gfx::RequireGraphics();
    const int nx = Wrap16(x), ny = Wrap16(y);
    gfx::DrawLine(G.cp_x, G.cp_y, nx, ny, gfx::ColorIndex(G.color), G.line_thickness, G.write_mode);
    G.cp_x = nx;
    G.cp_y = ny;
}

void Line(int x1, int y1, int x2, int y2) {
    gfx::RequireGraphics();
    gfx::DrawLine(x1, y1, x2, y2, gfx::ColorIndex(G.color), G.line_thickness, G.write_mode);
}

int GetX() {
    gfx::RequireGraphics();
    return G.cp_x;
}

int GetY() {
    gfx::RequireGraphics();
    return G.cp_y;
}

void SetLineStyle(int style, unsigned /*pattern: only solid lines*/, int thickness) {
    gfx::RequireGraphics();
    if (style != SolidLn || (thickness != NormWidth && thickness != ThickWidth)) {
        G.result = grError;
        return;
    }
    G.line_thickness = thickness;
}

void SetWriteMode(int mode) {
    gfx::RequireGraphics();
    if (mode == CopyPut || mode == XORPut) G.write_mode = mode;
}

void SetFillStyle(int pattern, int color) {
    gfx::RequireGraphics();
    if (pattern != EmptyFill && pattern != SolidFill && pattern != LtBkSlashFill) {
        G.result = grError;
        return;
    }
    G.fill_pattern = pattern;
    G.fill_color = gfx::ColorIndex(color);
}

void PutPixel(int x, int y, int color) {
    gfx::RequireGraphics();
    gfx::Plot(x, y, gfx::ColorIndex(color));
}

int GetPixel(int x, int y) {
    gfx::RequireGraphics();
    if (static_cast<unsigned>(x) >= plat::kWidth || static_cast<unsigned>(y) >= plat::kHeight) return 0;
    return plat::Screen().pixels[y][x];
}
