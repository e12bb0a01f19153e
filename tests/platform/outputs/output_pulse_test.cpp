// SPDX-License-Identifier: GPL-2.0-or-later
// output_pulse_test.cpp - the reason the PulseAudio output gives when its
// connection or stream is lost: what went, how, and libpulse's error, never
// an empty word; and when its stream goes to the long span and back. No
// server is needed.
#include "platform/outputs/pulse/output_pulse.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/outputs/pulse/pulse_span.h"

namespace {

TEST(PulseOutput, ALossNamesWhatWentHowAndLibpulsesError) {
    struct Case {
        bool stream, failed;
        int error;  // libpulse's error code
        std::string why;
    };
    const Case cases[] = {
        {false, true, 11, "the connection failed: Connection terminated"},  // PA_ERR_CONNECTIONTERMINATED
        {true, true, 12, "the stream failed: Entity killed"},               // PA_ERR_KILLED
        {true, true, 0, "the stream failed"},                               // PA_OK: no error to tell
        {false, false, 0, "the connection was closed"},
        {true, false, 0, "the stream was ended"},
        {true, false, 12, "the stream was ended: Entity killed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::PulseLostWhy(c.stream, c.failed, c.error), c.why)
            << c.stream << " " << c.failed << " " << c.error;
}

// The span after a write, from the frames known past it, on the sizes the
// stream asks a PulseAudio server for (a buffer of 768 frames, 128 asked
// for at a time: the long span's buffer is 4608 frames). The long span is
// taken only where, after its first request (which fills its buffer), the
// stream would stay there, and left while two more whole requests and the
// margin are known: the round trip that brings the short span back may take
// a long request's time, and the request that comes meanwhile is still
// answered whole.
TEST(PulseSpan, TakenWhereTheSoundIsKnownAndLeftTwoRequestsBeforeItRunsOut) {
    using namespace plat::pulse_span;
    constexpr Sizes kSizes{768, 128, 2048};
    static_assert(LongBuffer(kSizes) == 4608);
    struct Case {
        bool on_long;
        size_t known;  // frames known past what was written
        bool want;     // the long span
    };
    const Case cases[] = {
        {false, 0, false},
        {false, 4608 + 4608 - 1, false},  // the stream would leave right after the first long request
        {false, 4608 + 4608, true},
        {false, 48000, true},
        {true, 48000, true},
        {true, 2 * 2048 + 512, true},  // two whole requests and the margin still known
        {true, 2 * 2048 + 511, false},
        {true, 2048 + 512, false},  // back with one request to go is too late under load
        {true, 0, false},           // a request answered in part
    };
    for (const Case& c : cases)
        EXPECT_EQ(WantLong(c.on_long, c.known, kSizes), c.want) << c.on_long << " " << c.known;
    // Between leaving and coming back there is room: a stream that has just
    // left does not come straight back on the next request.
    EXPECT_GE(EnterFrames(kSizes), LeaveFrames(kSizes) + kSizes.long_request);
}

// However late the round trip back to the short span comes, within a long
// request's time: going through a tone's known sound request by request,
// every long request that comes before the short span is back is answered
// whole.
TEST(PulseSpan, EveryLongRequestBeforeTheShortSpanIsBackIsAnsweredWhole) {
    using namespace plat::pulse_span;
    constexpr Sizes kSizes{768, 128, 2048};
    for (size_t tone : {size_t{9216 + 512}, size_t{12000}, size_t{12000 + 777}, size_t{48000}}) {
        size_t known = tone - 512;  // the fill written as the tone starts
        bool on_long = WantLong(false, known, kSizes);
        EXPECT_TRUE(on_long) << tone;
        bool first = true;
        size_t requests = 0;
        while (on_long) {
            size_t asked = first ? LongBuffer(kSizes) - 512 : kSizes.long_request;
            ASSERT_GE(known, asked) << tone;
            known -= asked;
            first = false;
            ++requests;
            on_long = WantLong(true, known, kSizes);
        }
        // The short span is asked for here; one more long request may come
        // before it is back, and must be known whole.
        EXPECT_GE(known, kSizes.long_request) << tone;
        EXPECT_GE(requests, 1u) << tone;  // the long span was used
    }
}

}  // namespace
