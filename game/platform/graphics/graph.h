// SPDX-License-Identifier: GPL-2.0-or-later
// graph.h - the graphics layer the game draws through: a 640 x 480, 16-colour
// surface with the operations (and published names) of the Borland Graphics
// Interface. Pixels hold colour indices 0-15; back ends only show them.
#pragma once

#include <cstdint>
#include <string>

// Drivers, modes and error codes, as the graphics layer publishes them.
constexpr int16_t Detect = 0;
constexpr int16_t VGA = 9;
constexpr int16_t VGAHi = 2;

constexpr int grOk = 0;
constexpr int grNoInitGraph = -1;
constexpr int grNotDetected = -2;
constexpr int grFileNotFound = -3;
constexpr int grInvalidDriver = -4;
constexpr int grNoLoadMem = -5;
constexpr int grInvalidFont = -13;
constexpr int grInvalidFontNum = -14;

// Fill patterns, line styles, widths, write modes and fonts.
constexpr int EmptyFill = 0;
constexpr int SolidFill = 1;
constexpr int LtBkSlashFill = 6;
constexpr int SolidLn = 0;
constexpr int NormWidth = 1;
constexpr int ThickWidth = 3;
constexpr int CopyPut = 0;
constexpr int XORPut = 1;
constexpr int DefaultFont = 0;
constexpr int TriplexFont = 1;
constexpr int SmallFont = 2;
constexpr int SansSerifFont = 3;
constexpr int GothicFont = 4;
constexpr int HorizDir = 0;

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// A display driver or stroked font linked into the program. Registration
// checks the header the way the layer checks a driver or font file, so a
// damaged one is refused.
struct BgiLinked {
    char magic[8];  // "BGIDRV\0\0" or "BGIFNT\0\0"
    int id;         // driver kind, or font number 1-4
};
extern BgiLinked CGADriverProc, EGAVGADriverProc, HercDriverProc, ATTDriverProc, PC3270DriverProc;
extern BgiLinked GothicFontProc, SansSerifFontProc, SmallFontProc, TriplexFontProc;

// Registers a linked-in driver; returns its number, or below 0 (grInvalidDriver) if damaged.
int RegisterBGIdriver(BgiLinked* driver);
// Registers a linked-in stroked font; returns its number, or below 0 (grInvalidFont) if damaged.
int RegisterBGIfont(BgiLinked* font);
// Enters 640 x 480 x 16 graphics mode (driver 0 detects); leaves the error in GraphResult.
void InitGraph(int16_t& driver, int16_t& mode, const std::string& path);
// Leaves graphics mode, back to the text screen in use before InitGraph.
void CloseGraph();
// Returns the last error code and resets it to grOk.
int GraphResult();
// The message for an error code; file errors name the file last looked for.
std::string GraphErrorMsg(int code);

// Colour of lines, outlines and text.
void SetColor(int color);
int GetColor();
// Shows pixels of index 0 as palette colour c; GetPixel still reads 0.
void SetBkColor(int color);
int GetBkColor();
// Whole screen to colour 0, current position (0, 0).
void ClearDevice();
void ClearViewPort();

void MoveTo(int x, int y);
void MoveRel(int dx, int dy);
// Draws from the current position by (dx, dy) and moves there.
void LineRel(int dx, int dy);
void LineTo(int x, int y);
void Line(int x1, int y1, int x2, int y2);
int GetX();
int GetY();
// Solid lines (style 0), thickness 1 or 3.
void SetLineStyle(int style, unsigned pattern, int thickness);
// CopyPut or XORPut; affects lines only.
void SetWriteMode(int mode);
// Pattern 0 (background), 1 (solid) or 6 (hatch) in colour c.
void SetFillStyle(int pattern, int color);

void PutPixel(int x, int y, int color);
int GetPixel(int x, int y);
// Filled box, corners included, no outline.
void Bar(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void Circle(int x, int y, int radius);
void Ellipse(int x, int y, int start_angle, int end_angle, int rx, int ry);
// Filled disc in the fill style with an outline in the current colour.
void PieSlice(int x, int y, int start_angle, int end_angle, int radius);
// Fills outward from (x, y) in the fill style, up to pixels of colour border.
void FloodFill(int x, int y, int border);

// Bytes that GetImage needs for the box.
unsigned ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, void* image);
// Copies an image back with its top-left at (x, y). Not drawn unless it lies
// wholly between x 0 and 639 with y >= 0; rows past 479 are cut.
void PutImage(int x, int y, const void* image, int mode);

void SetTextStyle(int font, int direction, int size);
// Draws text with its top-left corner at (x, y).
void OutTextXY(int x, int y, const std::string& text);
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);
