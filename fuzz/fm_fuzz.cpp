// SPDX-License-Identifier: GPL-2.0-or-later
// fm_fuzz.cpp - libFuzzer target: decodes its input into register writes of
// the FM chip and runs of samples, fed alike to two Nuked OPL3 cores, one made
// by the core's own OPL3_Generate and one by the mono generator that passes
// over still operators, and aborts on the first sample where they differ.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "nuked_pair.h"

namespace {

// Work per input stays small, so that the fuzzer tries many of them: at most
// 82 ms of the chip's sound, time enough for a fast envelope to rise, fall and
// rest. (Under the fuzzer's sanitizers a sample of each core costs about 6 us.)
constexpr long kMaxSamplesPerInput = 4096;
constexpr int kMaxOps = 1024;

// The fuzzer's input as the choices of nuked::RandomWrite.
struct Choices {
    FuzzedDataProvider& in;
    uint32_t Below(uint32_t n) { return in.ConsumeIntegralInRange<uint32_t>(0, n - 1); }
    uint8_t Byte() { return in.ConsumeIntegral<uint8_t>(); }
};

// Runs `samples` on the pair, and aborts on the first sample that differs.
void Run(nuked::Pair& p, long samples) {
    if (p.Run(samples) < 0) return;
    std::fprintf(stderr, "fm_fuzz: sample %ld is %d, OPL3_Generate made %d\n", p.made, p.actual, p.expected);
    std::abort();
}

// Samples to run: mostly a few, now and then enough for an envelope to end.
long PickRun(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return in.ConsumeIntegralInRange<long>(0, kMaxSamplesPerInput);
    case 1:
    case 2: return in.ConsumeIntegralInRange<long>(0, 1024);
    default: return in.ConsumeIntegralInRange<long>(0, 64);
    }
}

nuked::Pair pair;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Choices choices{in};
    pair.Reset();
    for (int ops = 0; ops < kMaxOps && in.remaining_bytes() > 0 && pair.made < kMaxSamplesPerInput; ++ops) {
        if (in.ConsumeIntegralInRange(0, 2) != 0) {
            nuked::RandomWrite(choices, pair);
        } else {
            Run(pair, std::min(PickRun(in), kMaxSamplesPerInput - pair.made));
        }
    }
    // A few samples more, so that the last writes are heard too.
    Run(pair, std::min(64L, kMaxSamplesPerInput - pair.made));
    return 0;
}
