// SPDX-License-Identifier: GPL-2.0-or-later
// surface_fuzz.cpp - libFuzzer target: decodes its input into a sequence of
// graphics operations with arbitrary coordinates, sizes, colours and styles,
// runs them on the test back end, and checks that the surface stays sound.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backends/test/test_backend.h"
#include "platform/core/surface.h"
#include "platform/graphics/graph.h"

namespace {

// A coordinate or size: mostly near the screen, sometimes any 16-bit or 32-bit value.
int Value(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.ConsumeIntegral<int16_t>();
    case 1: return in.ConsumeIntegral<int32_t>();
    default: return in.ConsumeIntegralInRange(-64, 703);
    }
}

// Aborts unless every pixel holds a colour index and the change spans make sense.
void CheckSurface() {
    const plat::Surface& s = plat::Screen();
    if (s.background > 15) std::abort();
    for (int y = 0; y < plat::kHeight; ++y) {
        const bool empty = s.dirty_lo[y] == plat::kWidth && s.dirty_hi[y] == -1;
        if (!empty && (s.dirty_lo[y] < 0 || s.dirty_hi[y] >= plat::kWidth || s.dirty_lo[y] > s.dirty_hi[y]))
            std::abort();
    }
    // Eight pixels at a time: no byte may have any of its high four bits set.
    uint64_t high = 0;
    for (size_t i = 0; i < sizeof s.pixels; i += 8) {
        uint64_t word;
        std::memcpy(&word, &s.pixels[0][0] + i, 8);
        high |= word;
    }
    if (high & 0xF0F0F0F0F0F0F0F0ull) std::abort();
}

void Run(FuzzedDataProvider& in) {
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    std::vector<uint8_t> image;
    for (int ops = 0; ops < 256 && in.remaining_bytes() > 0; ++ops) {
        switch (in.ConsumeIntegralInRange(0, 25)) {
        case 0: SetColor(Value(in)); break;
        case 1: SetBkColor(Value(in)); break;
        case 2: {
            const int patterns[] = {EmptyFill, SolidFill, LtBkSlashFill, in.ConsumeIntegral<int8_t>()};
            SetFillStyle(patterns[in.ConsumeIntegralInRange(0, 3)], Value(in));
            break;
        }
        case 3: SetLineStyle(in.ConsumeIntegralInRange(-1, 1), 0, in.ConsumeIntegralInRange(0, 4)); break;
        case 4: SetWriteMode(in.ConsumeIntegralInRange(-1, 2)); break;
        case 5: MoveTo(Value(in), Value(in)); break;
        case 6: MoveRel(Value(in), Value(in)); break;
        case 7: LineRel(Value(in), Value(in)); break;
        case 8: LineTo(Value(in), Value(in)); break;
        case 9: Line(Value(in), Value(in), Value(in), Value(in)); break;
        case 10: Rectangle(Value(in), Value(in), Value(in), Value(in)); break;
        case 11: Bar(Value(in), Value(in), Value(in), Value(in)); break;
        case 12: Circle(Value(in), Value(in), Value(in)); break;
        case 13: Ellipse(Value(in), Value(in), 0, 360, Value(in), Value(in)); break;
        case 14: PieSlice(Value(in), Value(in), 0, 360, Value(in)); break;
        case 15: FloodFill(Value(in), Value(in), Value(in)); break;
        case 16: PutPixel(Value(in), Value(in), Value(in)); break;
        case 17: GetPixel(Value(in), Value(in)); break;
        case 18: {
            // Saves a box of at most some 1.2 MB, as a caller sizes its buffer by ImageSize.
            const int x1 = in.ConsumeIntegral<int16_t>(), y1 = in.ConsumeIntegral<int16_t>();
            const int x2 = x1 + in.ConsumeIntegralInRange(-1100, 1100);
            const int y2 = y1 + in.ConsumeIntegralInRange(-1100, 1100);
            image.assign(ImageSize(x1, y1, x2, y2), 0);
            if (!image.empty()) GetImage(x1, y1, x2, y2, image.data());
            break;
        }
        case 19:
            if (!image.empty())
                PutImage(Value(in), Value(in), image.data(), in.ConsumeIntegralInRange(-1, 4));
            break;
        case 20: ClearDevice(); break;
        case 21:
            SetTextStyle(in.ConsumeIntegralInRange(-1, 5), in.ConsumeIntegralInRange(-1, 2), Value(in));
            break;
        case 22: OutTextXY(Value(in), Value(in), in.ConsumeRandomLengthString(40)); break;
        case 23:
            TextWidth(in.ConsumeRandomLengthString(40));
            TextHeight(in.ConsumeRandomLengthString(40));
            break;
        case 24: GraphErrorMsg(in.ConsumeIntegral<int8_t>()); break;
        case 25: CloseGraph(); break;  // the next drawing ends the program
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::test::Fresh({.record_ports = false});
    FuzzedDataProvider in(data, size);
    const int code = plat::test::RunUntilHalt([&] { Run(in); });
    if (code != -1 &&
        (code != 1 || plat::test::Output() != "BGI Error: Graphics not initialized (use InitGraph)\n"))
        std::abort();
    CheckSurface();
    return 0;
}
