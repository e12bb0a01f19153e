// SPDX-License-Identifier: GPL-2.0-or-later
// devices_fuzz.cpp - libFuzzer target: decodes its input into port writes and
// reads of the modelled devices (keyboard controller, timer channel 2 and the
// speaker gate, the FM chip), host key events and moves of virtual time, mixed
// with offline rendering of the audio path, and checks what it renders.
#include <fuzzer/FuzzedDataProvider.h>

#include <cfenv>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/backends/test/test_backend.h"
#include "platform/core/machine.h"
#include "platform/hub/hub.h"
#include "platform/hub/ports.h"

namespace {

constexpr uint16_t kPorts[] = {0x42, 0x43, 0x60, 0x61, 0x388, 0x389};
// Output rates a device may ask for, and one from a range around them.
constexpr uint32_t kRates[] = {8000, 11025, 22050, 44100, 48000, 49716, 96000};
// The speaker's level either side of rest is 3100. A band-limited square wave
// overshoots it by a fifth at most, at its edges and again in the rate
// converter; a speaker-only stream past twice the level has gone wrong (a
// step counted twice or lost, a level that drifts away).
constexpr int kSpeakerBound = 2 * 3100;
// Work per input stays small, so that the fuzzer tries many of them.
constexpr size_t kMaxFramesPerInput = 96000;
constexpr int kMaxOps = 512;

constexpr int kBadFloat = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

uint32_t PickRate(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) return in.ConsumeIntegralInRange<uint32_t>(8000, 192000);
    return kRates[in.ConsumeIntegralInRange<size_t>(0, std::size(kRates) - 1)];
}

// Virtual time to move on by: mostly under a display frame, now and then seconds.
uint64_t PickSpan(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return in.ConsumeIntegralInRange<uint64_t>(0, 3'000'000);
    case 1: return in.ConsumeIntegralInRange<uint64_t>(0, 200'000);
    default: return in.ConsumeIntegralInRange<uint64_t>(0, 20'000);
    }
}

struct Run {
    FuzzedDataProvider& in;
    std::vector<int16_t> frames;
    size_t rendered = 0;
    bool chip_written = false;  // a register of the chip was written

    // Renders the next block of frames; aborts on a value that is not finite
    // or, while only the speaker has sounded, on one out of its range.
    void Render() {
        size_t n = in.ConsumeIntegralInRange<size_t>(1, 4096);
        if (rendered + n > kMaxFramesPerInput) n = kMaxFramesPerInput - rendered;
        if (n == 0) return;
        rendered += n;
        frames.assign(2 * n, 0);
        std::feclearexcept(FE_ALL_EXCEPT);
        plat::audio::Render(frames.data(), n);
        if (std::fetestexcept(kBadFloat)) std::abort();
        for (size_t k = 0; k < n; ++k) {
            if (frames[2 * k] != frames[2 * k + 1]) std::abort();  // mono on both channels
            if (!chip_written && std::abs(frames[2 * k]) > kSpeakerBound) std::abort();
        }
    }

    void Out(uint16_t port, uint8_t value) {
        if (port == 0x389) chip_written = true;
        PortOut(port, value);
    }

    void Step() {
        switch (in.ConsumeIntegralInRange(0, 11)) {
        case 0: Out(kPorts[in.ConsumeIntegralInRange(0, 5)], in.ConsumeIntegral<uint8_t>()); break;
        case 1: PortIn(kPorts[in.ConsumeIntegralInRange(0, 5)]); break;
        case 2:  // one chip register, index then value
            Out(0x388, in.ConsumeIntegral<uint8_t>());
            Out(0x389, in.ConsumeIntegral<uint8_t>());
            break;
        case 3: {  // a tone the way the run time's Sound programs it, with any control byte
            uint16_t divisor = in.ConsumeIntegral<uint16_t>();
            Out(0x43, in.ConsumeBool() ? 0xB6 : in.ConsumeIntegral<uint8_t>());
            Out(0x42, static_cast<uint8_t>(divisor & 0xFF));
            Out(0x42, static_cast<uint8_t>(divisor >> 8));
            Out(0x61, static_cast<uint8_t>(PortIn(0x61) | 3));
            break;
        }
        case 4: Out(0x61, static_cast<uint8_t>(PortIn(0x61) & 0xFC)); break;
        case 5:
        case 6: Render(); break;
        case 7: plat::WaitFor(PickSpan(in)); break;
        case 8:  // the host clock runs on while the game draws: game time lags, then catches up
            plat::test::Current().now_ += PickSpan(in);
            break;
        case 9: plat::HostKey(in.ConsumeIntegral<uint8_t>(), in.ConsumeBool()); break;
        case 10:  // the output opened again at another rate, from the devices' present state
            plat::audio::StartOffline(PickRate(in), plat::GameTime());
            break;
        case 11: {  // a burst of changes at one instant, as many as fill the audio path's queue
            const int n = in.ConsumeIntegralInRange(1, 12000);
            const uint8_t reg = in.ConsumeIntegral<uint8_t>(), value = in.ConsumeIntegral<uint8_t>();
            const bool chip = in.ConsumeBool();
            for (int i = 0; i < n; ++i) {
                if (chip) {
                    Out(0x388, reg);
                    Out(0x389, static_cast<uint8_t>(value + i));
                } else {
                    Out(0x61, static_cast<uint8_t>(i & 3));
                }
            }
            break;
        }
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::test::Fresh({.record_ports = false});
    FuzzedDataProvider in(data, size);
    plat::audio::StartOffline(PickRate(in), plat::GameTime());
    Run run{in, {}};
    // Nothing these devices do ends the program: a Halt here is a fault.
    const int code = plat::test::RunUntilHalt([&] {
        for (int ops = 0; ops < kMaxOps && in.remaining_bytes() > 0; ++ops) run.Step();
    });
    if (code != -1) std::abort();
    plat::audio::Stop();
    return 0;
}
