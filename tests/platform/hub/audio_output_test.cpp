// SPDX-License-Identifier: GPL-2.0-or-later
// audio_output_test.cpp - the audio output's life at virtual time, on a test
// device that pulls as the clock runs: opened at the first sound, stopped at
// rest and opened again by the next sound with every change at its own
// sample, and a lost device tried again at the next sound, at most once a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/backends/test/test_backend.h"
#include "platform/core/machine.h"
#include "platform/hub/hub.h"
#include "platform/hub/runtime.h"
#include "sound/fm_sound.h"
#include "sound_measure.h"

namespace {

using plat::test::kMs;
constexpr uint32_t kFrames = 480;  // 10 ms callbacks

struct Output {
    const char* name;
    std::function<void(uint16_t)> on;
    std::function<void()> off;
};
// The game's own tone output (the chip where the build has it), and the
// speaker driven straight through the run time.
const Output kOutputs[] = {
    {"tone output", [](uint16_t hz) { PlayTone(hz); }, [] { StopTone(); }},
    {"speaker", [](uint16_t hz) { Sound(hz); }, [] { NoSound(); }},
};

plat::test::TestBackend& PowerOn(plat::test::Options o = {}) {
    if (!o.audio_frames) o.audio_frames = kFrames;
    plat::test::TestBackend& be = plat::test::Fresh(o);
    FmInit();
    return be;
}

std::vector<double> Heard(const plat::test::TestBackend& be) {
    return std::vector<double>(be.audio_.begin(), be.audio_.end());
}

// Host time of the first sample at or after host time `from` that is loud.
double OnsetAfter(const plat::test::TestBackend& be, double from) {
    std::vector<double> x = Heard(be);
    double peak = sig::PeakAbs(x, 0, x.size());
    size_t i = 0;
    while (i < x.size() && be.SampleTime(i) < from) ++i;
    size_t on = sig::FirstAbove(x, i, x.size(), 0.1 * peak);
    return on < x.size() ? be.SampleTime(on) : -1;
}

// A tone of `ms` at the current game time; returns that time.
uint64_t ToneFor(const Output& out, uint16_t hz, uint16_t ms) {
    uint64_t t = plat::GameTime();
    out.on(hz);
    Delay(ms);
    out.off();
    return t;
}

// Where a tone's first loud sample lands against its stamp on an output that
// runs on without a break: the lead, and the onset's place in the tone's
// first cycle.
double SteadyOnset(const Output& out) {
    plat::test::TestBackend& be = PowerOn();
    ToneFor(out, 1000, 250);
    Delay(1250);
    uint64_t t = ToneFor(out, 1000, 250);
    Delay(500);
    return OnsetAfter(be, static_cast<double>(t)) - static_cast<double>(t);
}

// One chip sample: no change may land further than this from its place.
constexpr double kSampleUs = 21;

TEST(AudioOutput, StopsAtRestAndTheNextToneSoundsAtItsStamp) {
    for (const Output& out : kOutputs) {
        SCOPED_TRACE(out.name);
        const double steady = SteadyOnset(out);
        EXPECT_NEAR(steady, static_cast<double>(plat::audio::LeadUs()), 1000);
        plat::test::TestBackend& be = PowerOn();
        Delay(1000);
        EXPECT_FALSE(be.audio_open_) << "nothing sounded yet";
        uint64_t first = ToneFor(out, 1000, 250);
        EXPECT_TRUE(be.audio_open_);
        Delay(1250);
        EXPECT_TRUE(be.audio_open_) << "open across the gap between two tones";
        Delay(20000);
        EXPECT_FALSE(be.audio_open_) << "stopped at rest";
        uint64_t second = ToneFor(out, 1000, 250);
        Delay(500);
        EXPECT_EQ(be.audio_opens_, 2);
        for (uint64_t t : {first, second})
            EXPECT_NEAR(OnsetAfter(be, static_cast<double>(t)) - static_cast<double>(t), steady, kSampleUs)
                << t;
    }
}

// A device may take its time to call at its pace after the open (a sound
// server holds a new stream), while the tone it was opened for has begun
// and the next one comes: every change waits on the queue. Within the lead
// they sound at their samples; later, the whole run of the output is delayed
// alike, so that no tone is cut.
TEST(AudioOutput, AToneBegunWhileTheDeviceOpensIsNotLost) {
    const double steady = SteadyOnset(kOutputs[1]);
    struct Case {
        uint64_t start_delay;  // from the open to the device's second callback
        bool exact;
    };
    for (Case c : {Case{0, true}, Case{5 * kMs, true}, Case{12 * kMs, false}, Case{300 * kMs, false}}) {
        SCOPED_TRACE(c.start_delay);
        plat::test::Options o;
        o.audio_start_delay = c.start_delay;
        plat::test::TestBackend& be = PowerOn(o);
        Delay(1000);
        uint64_t t0 = ToneFor(kOutputs[1], 1000, 5);
        Delay(5);
        uint64_t t1 = ToneFor(kOutputs[1], 2000, 100);
        Delay(3000);
        double on0 = OnsetAfter(be, 0);
        double on1 = OnsetAfter(be, on0 + 7 * kMs);
        ASSERT_GT(on0, 0);
        EXPECT_NEAR(on1 - on0, static_cast<double>(t1 - t0), kSampleUs);
        std::vector<double> x = Heard(be);
        double level = sig::PeakAbs(x, 0, x.size());
        size_t end = sig::LastAbove(x, 0, x.size(), 0.5 * level);
        EXPECT_NEAR(be.SampleTime(end) - on1, 100.0 * kMs, 200) << "the second tone whole";
        if (c.exact) {
            EXPECT_NEAR(on0 - static_cast<double>(t0), steady, kSampleUs);
        } else {
            EXPECT_GT(on0 - static_cast<double>(t0), steady);
            EXPECT_LE(on0 - static_cast<double>(t0), steady + static_cast<double>(c.start_delay));
        }
    }
}

TEST(AudioOutput, ALostDeviceIsTriedAtTheNextSoundAtMostOnceASecond) {
    const Output& out = kOutputs[1];
    const double steady = SteadyOnset(out);
    plat::test::TestBackend& be = PowerOn();
    Delay(1000);
    out.on(1000);
    Delay(100);
    be.audio_lost_ = true;  // the sound server goes away mid-tone
    be.opt_.audio_device = false;
    Delay(150);
    out.off();
    EXPECT_FALSE(be.audio_open_);
    size_t tries_before = be.audio_tries_.size();
    // A tone every 300 ms for 3 s with no device: a try at most once a second.
    for (int k = 0; k < 10; ++k) ToneFor(out, 1000, 300);
    for (size_t i = tries_before + 1; i < be.audio_tries_.size(); ++i)
        EXPECT_GE(be.audio_tries_[i] - be.audio_tries_[i - 1], 1000 * kMs);
    EXPECT_GE(be.audio_tries_.size() - tries_before, 2u);
    // Silence brings no try; the server comes back, and the next tone sounds.
    Delay(5000);
    size_t tries_at_rest = be.audio_tries_.size();
    Delay(5000);
    EXPECT_EQ(be.audio_tries_.size(), tries_at_rest);
    be.opt_.audio_device = true;
    uint64_t t = ToneFor(out, 1000, 250);
    Delay(500);
    EXPECT_TRUE(be.audio_open_);
    EXPECT_NEAR(OnsetAfter(be, static_cast<double>(t)) - static_cast<double>(t), steady, kSampleUs);
    EXPECT_EQ(plat::test::Output(), "");
}

// An output ahead of the test device whose open answers `answer` after it
// is asked (never, for one that hangs), ready or failed. Nothing pulls from it.
class ScriptedOutput final : public plat::Output {
public:
    ScriptedOutput(uint64_t answer, bool ready) : answer_(answer), ready_(ready) {}
    const char* Name() const override { return "scripted"; }
    void Open() override {
        asked_ = plat::test::Now();
        opening_ = true;
        ++opens_;
    }
    Phase Poll() override {
        if (running_) return Phase::Running;
        if (!opening_) return Phase::Idle;
        if (answer_ == UINT64_MAX || plat::test::Now() < asked_ + answer_) return Phase::Busy;
        return ready_ ? Phase::Ready : Phase::Failed;
    }
    Format Granted() const override { return {plat::test::kAudioRate, kFrames}; }
    void Run() override { running_ = true; }
    void Close() override {
        opening_ = running_ = false;
        ++closes_;
    }
    bool Lost() override { return false; }

    int opens_ = 0, closes_ = 0;
    bool running_ = false;

private:
    uint64_t answer_;
    bool ready_;
    bool opening_ = false;
    uint64_t asked_ = 0;
};

// The outputs are tried in their order, and one that does not answer within
// a second counts as absent for the try: the game's waits keep their time
// meanwhile, and the next tone already sounds at its sample on the next output.
TEST(AudioOutput, AnOutputThatDoesNotAnswerGivesWayToTheNext) {
    const double steady = SteadyOnset(kOutputs[1]);
    struct Case {
        const char* what;
        uint64_t answer;
        bool ready;
        bool device_plays;  // the test device takes over
    } cases[] = {
        {"hangs", UINT64_MAX, false, true},
        {"answers after 2 s", 2000 * kMs, true, true},
        {"fails at once", 0, false, true},
        {"answers in 50 ms", 50 * kMs, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedOutput first(c.answer, c.ready);
        plat::test::Options o;
        o.outputs_before = {&first};
        plat::test::TestBackend& be = PowerOn(o);
        uint64_t t0 = ToneFor(kOutputs[1], 1000, 250);
        EXPECT_EQ(plat::GameTime(), t0 + 250 * kMs) << "the wait kept its time";
        Delay(1250);
        uint64_t t1 = ToneFor(kOutputs[1], 1000, 250);
        Delay(500);
        EXPECT_EQ(first.opens_, 1);
        EXPECT_EQ(be.audio_opens_, c.device_plays ? 1 : 0);
        EXPECT_EQ(first.running_, !c.device_plays);
        if (c.device_plays) {
            EXPECT_EQ(first.closes_, 1) << "given up";
            EXPECT_NEAR(OnsetAfter(be, static_cast<double>(t1)) - static_cast<double>(t1), steady, kSampleUs);
        }
    }
}

// With no output that answers the game runs silent on time, and tries again
// at most once a second while it sounds.
TEST(AudioOutput, NoOutputThatAnswersLeavesTheGameSilentAndOnTime) {
    ScriptedOutput first(UINT64_MAX, false);
    plat::test::Options o;
    o.outputs_before = {&first};
    o.audio_device = false;
    plat::test::TestBackend& be = PowerOn(o);
    uint64_t start = plat::GameTime();
    for (int k = 0; k < 10; ++k) ToneFor(kOutputs[1], 1000, 300);
    EXPECT_EQ(plat::GameTime(), start + 3000 * kMs);
    EXPECT_GE(first.opens_, 2);
    EXPECT_LE(first.opens_, 3);
    EXPECT_EQ(be.audio_opens_, 0);
    EXPECT_EQ(plat::test::Output(), "");
}

// The idle poll sleeps for input alone, but wakes to stop the output once
// the devices are at rest.
TEST(AudioOutput, AnIdlePollStillStopsTheOutputAtRest) {
    plat::test::TestBackend& be = PowerOn();
    ToneFor(kOutputs[0], 1000, 250);
    ASSERT_TRUE(be.audio_open_);
    plat::test::KeyTap(60000 * kMs, plat::test::kA, kMs);
    int polls = 0;
    while (!KeyPressed()) ++polls;
    EXPECT_FALSE(be.audio_open_);
    EXPECT_LT(polls, 400);
}

}  // namespace
