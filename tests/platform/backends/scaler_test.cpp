// SPDX-License-Identifier: GPL-2.0-or-later
// scaler_test.cpp - the golden screens drawn at whole factors and with sharp
// scaling, held to what a player must see: whole blocks; for sharp pictures,
// flat areas exactly their colour in the middle of every surface pixel,
// seams between two colours one window pixel wide at most, and the picture
// 4:3, centred, written exactly where its layout puts it.
#include "platform/backends/core/scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/core/fit.h"
#include "png_file.h"

namespace {

using plat::Scaling;
using plat::backends::Fit;
using plat::backends::Layout;
using plat::backends::Point;
using plat::backends::Scaler;
using plat::backends::SurfaceToWindow;
using plat::backends::WindowToSurface;

constexpr uint32_t kUntouched = 0x00123456u;  // no drawn pixel is transparent

const char* const kScreens[] = {"title", "play_aeroplane", "beam", "blast", "prize", "game_over"};

pngfile::Picture Golden(const std::string& name) {
    pngfile::Picture p;
    std::string error;
    EXPECT_TRUE(pngfile::Read(std::string(VANTREL_GOLDEN_DIR) + "/" + name + ".png", p, error)) << error;
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    return p;
}

// A window of w x h, untouched but for the picture the scaler drew at its layout.
struct Window {
    int w, h;
    Layout l;
    std::vector<uint32_t> px;
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    uint32_t AtSurface(int sx, int sy) const {
        Point p = SurfaceToWindow(l, sx, sy);
        return At(p.x, p.y);
    }
};

Window Draw(Scaler& scaler, const pngfile::Picture& pic, int w, int h, Scaling scaling) {
    Window win{w, h, Fit(w, h, scaling), std::vector<uint32_t>(static_cast<size_t>(w) * h, kUntouched)};
    scaler.Draw(win.l, pic.pixels.data(), win.px.data() + static_cast<ptrdiff_t>(win.l.y) * w + win.l.x, w);
    return win;
}

uint32_t Surface(const pngfile::Picture& p, int x, int y) {
    return p.pixels[static_cast<size_t>(y) * 640 + x];
}

bool Between(uint32_t m, uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        int c = (m >> shift) & 0xFF, ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        if (c < std::min(ca, cb) || c > std::max(ca, cb)) return false;
    }
    return true;
}

// The window pixels from (x, y) on, `n` of them, one step of (dx, dy) apart.
std::vector<uint32_t> Line(const Window& win, int x, int y, int dx, int dy, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(win.At(x + i * dx, y + i * dy));
    return out;
}

// An edge from colour a to colour b along `line`: a's run, at most one
// pixel between the two, b's run. Empty when it holds, else what is wrong.
std::string EdgeFault(const std::vector<uint32_t>& line, uint32_t a, uint32_t b) {
    size_t i = 0;
    while (i < line.size() && line[i] == a) ++i;
    size_t mixed = 0;
    while (i < line.size() && line[i] != b) {
        if (!Between(line[i], a, b)) return "a pixel not between the two colours";
        ++mixed, ++i;
    }
    if (mixed > 1) return "a seam " + std::to_string(mixed) + " pixels wide";
    while (i < line.size() && line[i] == b) ++i;
    if (i != line.size()) return "the first colour after the second";
    return "";
}

// True when surface pixels (x0..x1, y0..y1) all have colour c.
bool Flat(const pngfile::Picture& p, int x0, int y0, int x1, int y1, uint32_t c) {
    if (x0 < 0 || y0 < 0 || x1 > 639 || y1 > 479) return false;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (Surface(p, x, y) != c) return false;
    return true;
}

struct SharpCase {
    int w, h;
    Scaling scaling;
};
// Auto picks sharp on all of these but the last three, which ask for it.
const SharpCase kSharp[] = {{1366, 768, Scaling::Auto},   {1024, 768, Scaling::Auto},
                            {1280, 800, Scaling::Auto},   {1600, 900, Scaling::Auto},
                            {1920, 1080, Scaling::Sharp}, {3840, 2160, Scaling::Sharp},
                            {800, 600, Scaling::Sharp}};

std::string Name(const SharpCase& c, const char* screen) {
    return std::string(screen) + " at " + std::to_string(c.w) + "x" + std::to_string(c.h);
}

TEST(Scaler, WholeFactorsShowWholeBlocksOfTheSurface) {
    Scaler scaler;
    pngfile::Picture title = Golden("title");
    for (auto [w, h] : {std::pair{640, 480}, {1920, 1080}, {2560, 1440}, {1366, 768}}) {
        Window win = Draw(scaler, title, w, h, Scaling::Whole);
        ASSERT_EQ(win.l.enlarge, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool inside = x >= win.l.x && x < win.l.x + win.l.w && y >= win.l.y && y < win.l.y + win.l.h;
                Point s = WindowToSurface(win.l, x, y);
                ASSERT_EQ(win.At(x, y), inside ? Surface(title, s.x, s.y) : kUntouched)
                    << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST(Scaler, SharpPictureFillsItsCentredFourByThreeRectangleAlone) {
    Scaler scaler;
    pngfile::Picture title = Golden("title");
    for (const SharpCase& c : kSharp) {
        Window win = Draw(scaler, title, c.w, c.h, c.scaling);
        ASSERT_NE(win.l.enlarge, 0) << Name(c, "title");
        // The bounding box of the written pixels.
        int x0 = c.w, y0 = c.h, x1 = -1, y1 = -1;
        size_t written = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                if (win.At(x, y) == kUntouched) continue;
                ++written;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
        EXPECT_EQ(written, static_cast<size_t>(bw) * bh) << Name(c, "title") << ": not a whole rectangle";
        EXPECT_TRUE(bw == c.w || bh == c.h) << Name(c, "title") << ": fills neither side";
        EXPECT_LE(std::abs(bw * 3 - bh * 4), 4)
            << Name(c, "title") << ": " << bw << "x" << bh << " is not 4:3";
        EXPECT_LE(std::abs(x0 - (c.w - 1 - x1)), 1) << Name(c, "title") << ": not centred across";
        EXPECT_LE(std::abs(y0 - (c.h - 1 - y1)), 1) << Name(c, "title") << ": not centred down";
    }
}

// Calls check(picture, window, name) for every golden screen drawn on every
// screen of kSharp, until a check fails.
template <typename Check>
void ForEachSharpPicture(Check check) {
    Scaler scaler;
    for (const char* screen : kScreens) {
        pngfile::Picture pic = Golden(screen);
        for (const SharpCase& c : kSharp) {
            check(pic, Draw(scaler, pic, c.w, c.h, c.scaling), Name(c, screen));
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(Scaler, SharpPictureIsFlatInTheMiddleOfEverySurfacePixelOfAFlatArea) {
    ForEachSharpPicture([](const pngfile::Picture& pic, const Window& win, const std::string& name) {
        int checked = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                uint32_t want = Surface(pic, x, y);
                if (!Flat(pic, x - 1, y - 1, x + 1, y + 1, want)) continue;
                ++checked;
                ASSERT_EQ(win.AtSurface(x, y), want) << name << ", surface pixel " << x << "," << y;
            }
        EXPECT_GT(checked, 100000) << name;
    });
}

// Where two colours meet along a row (or down a column) of the surface, each
// reaching two pixels back from the edge over three rows (or columns), the
// window shows the first colour, at most one pixel between the two, then
// the second, from the middle of the one surface pixel to the middle of the
// other.
TEST(Scaler, SharpSeamsAreOneWindowPixelWideAtMost) {
    ForEachSharpPicture([](const pngfile::Picture& pic, const Window& win, const std::string& name) {
        int edges = 0;
        for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}}) {
            int ex = 1 - dx, ey = 1 - dy;  // how far the areas reach along the edge
            for (int y = 0; y + dy < 480; ++y)
                for (int x = 0; x + dx < 640; ++x) {
                    uint32_t a = Surface(pic, x, y), b = Surface(pic, x + dx, y + dy);
                    if (a == b || !Flat(pic, x - 1, y - 1, x + ex, y + ey, a) ||
                        !Flat(pic, x + dx - ex, y + dy - ey, x + 2 * dx + ex, y + 2 * dy + ey, b))
                        continue;
                    ++edges;
                    Point p = SurfaceToWindow(win.l, x, y), q = SurfaceToWindow(win.l, x + dx, y + dy);
                    int n = dx ? q.x - p.x + 1 : q.y - p.y + 1;
                    ASSERT_EQ(EdgeFault(Line(win, p.x, p.y, dx, dy, n), a, b), "")
                        << name << ", " << (dx ? "across" : "down") << " from surface pixel " << x << ","
                        << y;
                }
        }
        EXPECT_GT(edges, 20) << name;
    });
}

// A picture drawn again over a changed surface shows the change alone: the
// scaler keeps nothing of the picture before.
TEST(Scaler, DrawingAgainShowsTheNewPicture) {
    Scaler scaler;
    pngfile::Picture title = Golden("title"), prize = Golden("prize");
    for (const SharpCase& c : kSharp) {
        Draw(scaler, title, c.w, c.h, c.scaling);
        Window again = Draw(scaler, prize, c.w, c.h, c.scaling);
        Scaler fresh;
        Window want = Draw(fresh, prize, c.w, c.h, c.scaling);
        ASSERT_TRUE(again.px == want.px) << Name(c, "prize after title");
    }
}

}  // namespace
