// SPDX-License-Identifier: GPL-2.0-or-later
// output_pulse_test.cpp - the reason the PulseAudio output gives when its
// connection or stream is lost: what went, how, and libpulse's error, never
// an empty word. No server is needed.
#include "platform/outputs/pulse/output_pulse.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
