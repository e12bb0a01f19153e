// SPDX-License-Identifier: GPL-2.0-or-later
// audio_dsp_test.cpp - the rate converter over stretches of silence, where
// it leaves out its sums: every output whose filter spans a sound still
// carries it, and only those that span nothing but silence come out 0.
#include "platform/audio/audio_dsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// One sample of sound, `at` input samples in, amid silence: the outputs
// whose window of the input (the Lookahead() samples either side of the
// output's position) holds it are its impulse response, none of them 0; all
// the others are exactly 0.
TEST(AudioConverter, AClickAmidSilenceReachesEveryOutputWhoseFilterSpansIt) {
    struct Case {
        uint32_t rate;
        int64_t at;
        float value;
    };
    const Case cases[] = {{48000, 300, 10000}, {48000, 301, -1}, {44100, 517, 32767}, {96000, 250, 0.5f}};
    for (const Case& c : cases) {
        plat::audio::Resampler rs(c.rate);
        const int64_t half = rs.Lookahead();
        int64_t pushed = 0;
        auto source = [&] { return pushed++ == c.at ? c.value : 0.0f; };
        int spanning = 0;
        for (int k = 0; k < 1500; ++k) {
            const int64_t whole = static_cast<int64_t>(std::floor(rs.Position()));
            const bool spans = whole - half + 1 <= c.at && c.at <= whole + half;
            const float y = rs.Next(source);
            spanning += spans;
            if (spans) {
                EXPECT_NE(y, 0.0f) << c.rate << " Hz, output " << k << " at " << rs.Position();
            } else {
                EXPECT_EQ(y, 0.0f) << c.rate << " Hz, output " << k << " at " << rs.Position();
            }
        }
        EXPECT_GE(spanning, 2 * half * static_cast<int64_t>(c.rate) / 49716 - 1) << c.rate << " Hz";
    }
}

}  // namespace
