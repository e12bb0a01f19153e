// SPDX-License-Identifier: GPL-2.0-or-later
// sdl_probe.cpp - a small program on the real host back end for end-to-end
// checks: it shows a known picture and reports what the platform reads.
//
//   sdl_probe show FRAME.ppm   draws the pattern, writes the surface as it
//                              should look to FRAME.ppm, resets the mouse and
//                              then reports on stderr, one line each:
//                                "shown UNIX_US"  once the first frame is on screen
//                                "mouse X Y B"    when position or buttons change
//                                "key XX"         each byte at port 60h (hex)
//   sdl_probe wait MS          draws the pattern, waits MS ms with Delay, and
//                              reports "wait CPU_US WALL_US MAXRSS_KB" on stderr
//   sdl_probe --scaling=MODE ...  the same, with the picture fitted as MODE asks
//
// Both end only by the platform's own ways: a closed window or a signal.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backends/core/host.h"
#include "platform/core/machine.h"
#include "platform/core/surface.h"
#include "platform/devices/keyboard.h"
#include "platform/graphics/graph.h"
#include "platform/hub/command_line.h"
#include "platform/hub/hub.h"
#include "platform/hub/mouse_driver.h"
#include "platform/hub/ports.h"
#include "platform/hub/runtime.h"

namespace {

// Odd and even columns and rows in different colours, so that any column or
// row shown twice too often or too rarely changes the picture, framed in
// white so that the picture's edges are plain to see.
int PatternColor(int x, int y) {
    if (x == 0 || y == 0 || x == plat::kWidth - 1 || y == plat::kHeight - 1) return 15;
    return ((x & 1) ? 4 : 0) | ((y & 1) ? 2 : 0) | (((x / 16) ^ (y / 16)) & 1) | 8;
}

void DrawPattern() {
    for (int y = 0; y < plat::kHeight; ++y)
        for (int x = 0; x < plat::kWidth; ++x) PutPixel(x, y, PatternColor(x, y));
}

bool WriteFrame(const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", plat::kWidth, plat::kHeight);
    const plat::Surface& s = plat::Screen();
    for (int y = 0; y < plat::kHeight; ++y) {
        for (int x = 0; x < plat::kWidth; ++x) {
            uint32_t rgb = plat::kPalette[s.pixels[y][x] & 15];
            unsigned char px[3] = {static_cast<unsigned char>(rgb >> 16),
                                   static_cast<unsigned char>(rgb >> 8), static_cast<unsigned char>(rgb)};
            std::fwrite(px, 1, 3, f);
        }
    }
    return std::fclose(f) == 0;
}

long long UnixMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void Report(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void EnterGraphics() {
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    DrawPattern();  // stops the program with the graphics layer's line if InitGraph failed
    plat::PresentIfChanged();
}

[[noreturn]] void Show(const char* frame_path) {
    EnterGraphics();
    Report("shown " + std::to_string(UnixMicros()));
    if (!WriteFrame(frame_path)) Report("cannot write " + std::string(frame_path));
    MouseRegs r;
    r.ax = 0;
    MouseInterrupt(r);
    char text[64];
    std::snprintf(text, sizeof text, "reset %04X", r.ax);
    Report(text);
    int last_x = -1, last_y = -1, last_b = -1;
    for (;;) {
        r = MouseRegs{};
        r.ax = 3;
        MouseInterrupt(r);
        if (r.cx != last_x || r.dx != last_y || r.bx != last_b) {
            last_x = r.cx;
            last_y = r.dx;
            last_b = r.bx;
            std::snprintf(text, sizeof text, "mouse %d %d %d", last_x, last_y, last_b);
            Report(text);
        }
        while (plat::kbd::RawPending()) {
            std::snprintf(text, sizeof text, "key %02X", PortIn(0x60));
            Report(text);
        }
    }
}

[[noreturn]] void WaitAndMeasure(uint16_t ms) {
    EnterGraphics();
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    uint64_t start = plat::Now();
    Delay(ms);
    uint64_t wall = plat::Now() - start;
    getrusage(RUSAGE_SELF, &after);
    auto micros = [](const timeval& t) { return int64_t{t.tv_sec} * 1000000 + t.tv_usec; };
    int64_t cpu =
        micros(after.ru_utime) + micros(after.ru_stime) - micros(before.ru_utime) - micros(before.ru_stime);
    Report("wait " + std::to_string(cpu) + " " + std::to_string(wall) + " " +
           std::to_string(after.ru_maxrss));
    CloseGraph();
    Halt(0);
}

}  // namespace

int main(int argc, char** argv) {
    plat::HostSettings settings;
    if (argc > 1 && std::strncmp(argv[1], "--scaling=", 10) == 0) {
        settings.scaling = plat::ParseCommandLine(2, argv).scaling;
        --argc, ++argv;
    }
    plat::Start(plat::HostBackend(settings));
    if (argc == 3 && std::strcmp(argv[1], "show") == 0) Show(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "wait") == 0)
        WaitAndMeasure(static_cast<uint16_t>(std::atoi(argv[2])));
    std::fprintf(stderr, "usage: sdl_probe [--scaling=MODE] show FRAME.ppm | wait MS\n");
    return 2;
}
