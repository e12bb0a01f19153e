// SPDX-License-Identifier: GPL-2.0-or-later
// audio_test.cpp - the audio path rendered offline at virtual time: a shot on
// the chip and on the speaker, the restart of a note, the lock to the device
// clock and the frames made ahead of a wait's end, the converter's purity,
// the speaker's alias floor, and the calls forwarded to an audio path
// elsewhere.
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game_state.h"
#include "laser.h"
#include "platform/audio/audio_dsp.h"
#include "platform/backends/test/test_backend.h"
#include "platform/graphics/graph.h"
#include "platform/hub/hub.h"
#include "sound/fm_sound.h"
#include "sound_measure.h"

namespace {

constexpr double kRate = 48000;
constexpr uint64_t kMs = plat::test::kMs;

size_t At(double us) { return static_cast<size_t>(std::max(0.0, std::round(us * kRate / 1e6))); }
double Us(size_t i) { return static_cast<double>(i) * 1e6 / kRate; }

using plat::SoundOutput;

// Powers the machine on with the chip fitted or not, and runs FmInit.
void PowerOn(SoundOutput sound) {
    plat::test::Fresh({.sound = sound});
    plat::audio::Reset();
    ResetGameState();
    FmInit();
}
void PowerOn(bool chip) { PowerOn(chip ? SoundOutput::Fm : SoundOutput::Speaker); }

// Renders the offline stream's first `until` microseconds.
std::vector<double> RenderFor(uint64_t until) {
    std::vector<int16_t> frames(2 * At(static_cast<double>(until)));
    plat::audio::Render(frames.data(), frames.size() / 2);
    plat::audio::Stop();
    return sig::Left(frames);
}

// Powers the machine on with `sound` and aims a shot that misses.
void AimAMiss(SoundOutput sound) {
    PowerOn(sound);
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    AimX = 300;
    AimY = 200;
    TargetKind = 1;
    TargetX = 100;
    TargetY = 100;
}

// Fires one shot that misses, on a machine powered on with `sound`; returns
// the game time it took.
uint64_t FireMiss(SoundOutput sound) {
    AimAMiss(sound);
    uint64_t t0 = plat::test::Now();
    plat::audio::StartOffline(static_cast<uint32_t>(kRate), t0);
    FireLaser();
    return plat::test::Now() - t0;
}

// The sound of one shot that misses, from the moment it is fired.
std::vector<double> RenderShot(bool chip) {
    EXPECT_EQ(FireMiss(chip ? SoundOutput::Fm : SoundOutput::Speaker), 15000 * kMs);
    return RenderFor(15500 * kMs);
}

// Each choice of sound: which device the shot's tones take, whether the host's
// output is opened, and the same timing whatever is heard. Off is the chip's
// path exactly, port access for port access, with no output to hear it on.
TEST(SoundChoice, ShotTakesItsOutputAndTheSameTimeOnEachChoice) {
    struct Case {
        SoundOutput sound;
        bool chip_keyed, speaker_on, output_open;
    };
    const Case cases[] = {{SoundOutput::Fm, true, false, true},
                          {SoundOutput::Speaker, false, true, true},
                          {SoundOutput::Off, true, false, false}};
    std::vector<plat::PortAccess> fm_trace;
    for (const Case& c : cases) {
        const int sound = static_cast<int>(c.sound);
        uint64_t took = FireMiss(c.sound);
        plat::audio::Stop();
        EXPECT_EQ(took, 15000 * kMs) << sound;
        EXPECT_EQ(plat::test::Current().audio_open_, c.output_open) << sound;
        bool keyed = false, speaker = false;
        uint8_t index = 0;
        for (const plat::PortAccess& a : plat::test::Ports()) {
            if (!a.write) continue;
            if (a.port == 0x388) index = a.value;
            keyed |= a.port == 0x389 && index == 0xB8 && (a.value & 0x20);
            speaker |= a.port == 0x61 && (a.value & 3) == 3;
        }
        EXPECT_EQ(keyed, c.chip_keyed) << sound;
        EXPECT_EQ(speaker, c.speaker_on) << sound;
        if (c.sound == SoundOutput::Fm) fm_trace = plat::test::Ports();
        if (c.sound != SoundOutput::Off) continue;
        ASSERT_EQ(plat::test::Ports().size(), fm_trace.size());
        for (size_t i = 0; i < fm_trace.size(); ++i) {
            const plat::PortAccess &a = plat::test::Ports()[i], &b = fm_trace[i];
            ASSERT_TRUE(a.time == b.time && a.write == b.write && a.port == b.port && a.value == b.value)
                << i;
        }
    }
}

TEST(AudioRender, ShotOnTheChipSoundsEachStepAtItsPitchAndTime) {
    std::vector<double> x = RenderShot(true);
    const double peak = sig::PeakAbs(x, 0, x.size());
    ASSERT_GT(peak, 1000);
    // Each step's tone and the pitch the chip sounds for it, F-number x 49716 /
    // 2^(20 - block): 8000 Hz and up are clamped to 6243 (block 7, F-number
    // 1023), 6000 and 4000 are block 7 at 983 and 655, 2000 is block 6 at 655.
    struct Step {
        uint16_t hz;
        double f0;
    };
    const Step steps[] = {{20000, 6208.431}, {18000, 6208.431}, {16000, 6208.431}, {14000, 6208.431},
                          {12000, 6208.431}, {10000, 6208.431}, {8000, 6208.431},  {6000, 5965.677},
                          {4000, 3975.095},  {2000, 1987.548}};
    for (int k = 0; k < 10; ++k) {
        const uint16_t hz = steps[k].hz;
        const double f0 = steps[k].f0;
        double on_us = 1500.0 * kMs * k;
        size_t onset = sig::FirstAbove(x, At(on_us - 5 * kMs), x.size(), 0.1 * peak);
        EXPECT_NEAR(Us(onset), on_us, 200) << hz;

        // The instrument's third harmonic outweighs its fundamental: look for
        // the fundamental within 30% of where it belongs.
        auto s = sig::Spectrum(x, At(on_us + 30 * kMs), 8192);
        double f = sig::PeakHz(s, kRate, f0 * 0.7, f0 * 1.3);
        EXPECT_NEAR(f, f0, f0 * 0.005) << hz;

        // The key-off at 250 ms: the level falls 1 dB within the envelope
        // generator's first steps at release rate 7.
        double sustain = sig::Rms(x, At(on_us + 50 * kMs), At(on_us + 200 * kMs));
        size_t t = At(on_us + 200 * kMs);
        while (sig::Rms(x, t - At(500), t + At(500)) > sustain * 0.891) ++t;
        EXPECT_GE(Us(t) - on_us, 249.5 * kMs) << hz;
        EXPECT_LE(Us(t) - on_us, 262.0 * kMs) << hz;

        // Faded out well before the next step.
        double gap_end = on_us + 1500 * kMs;
        EXPECT_LE(sig::PeakAbs(x, At(on_us + 900 * kMs), At(gap_end - kMs)), 1.0) << hz;
    }
}

TEST(AudioRender, KeyOffThenKeyOnAtOnceRestartsTheNote) {
    auto render = [](bool off_first, bool held, uint64_t restart_at) {
        PowerOn(true);
        uint64_t t0 = plat::test::Now();
        plat::audio::StartOffline(static_cast<uint32_t>(kRate), t0);
        if (held) FmNoteOn(440);
        plat::WaitFor(restart_at);
        if (off_first) FmNoteOff();
        FmNoteOn(440);
        return RenderFor(300 * kMs);
    };
    std::vector<double> restarted = render(true, true, 100 * kMs);
    std::vector<double> held_on = render(false, true, 100 * kMs);
    // A fresh note one chip sample later: the key-on waits one sample after the key-off.
    std::vector<double> fresh = render(false, false, 100 * kMs + 21);
    double peak = sig::PeakAbs(fresh, 0, fresh.size());
    double vs_fresh = 0, vs_held = 0;
    for (size_t i = At(101 * kMs); i < fresh.size(); ++i) {
        vs_fresh = std::max(vs_fresh, std::abs(restarted[i] - fresh[i]));
        vs_held = std::max(vs_held, std::abs(restarted[i] - held_on[i]));
    }
    EXPECT_LE(vs_fresh, 0.002 * peak);
    EXPECT_GE(vs_held, 0.2 * peak);
}

// After a tone, the chip's synthesis rests once the release has faded (the
// core's silent operators still put out -1 on half of each cycle), and
// wakes for the next note. Checked at several pitches, as the shot's are.
TEST(AudioRender, ChipRestsOnceAToneHasFadedAndWakesForTheNext) {
    for (uint16_t hz : {uint16_t{500}, uint16_t{2000}, uint16_t{6243}}) {
        PowerOn(true);
        uint64_t t0 = plat::test::Now();
        plat::audio::StartOffline(static_cast<uint32_t>(kRate), t0);
        size_t rendered = 0;
        std::vector<int16_t> out;
        auto render_to = [&](uint64_t us) {  // the stream up to `us` after t0
            size_t end = At(static_cast<double>(us));
            out.resize(2 * end);
            plat::audio::Render(out.data() + 2 * rendered, end - rendered);
            rendered = end;
        };
        struct Step {
            uint64_t at_ms;
            bool at_rest;
            const char* what;
        };
        PlayTone(hz);
        plat::WaitFor(250 * kMs);
        StopTone();
        for (const Step& st :
             {Step{200, false, "sounding"}, Step{270, false, "releasing"}, Step{1500, true, "faded"}}) {
            render_to(st.at_ms * kMs);
            EXPECT_EQ(plat::audio::ChipAtRest(), st.at_rest) << hz << " Hz, " << st.what;
        }
        std::vector<double> x = sig::Left(out);
        EXPECT_EQ(sig::PeakAbs(x, At(1200 * kMs), x.size()), 0.0) << hz << " Hz: silent at rest";

        plat::WaitFor(1500 * kMs - (plat::test::Now() - t0));
        PlayTone(hz);
        render_to(1700 * kMs);
        EXPECT_FALSE(plat::audio::ChipAtRest()) << hz << " Hz: the next note";
        x = sig::Left(out);
        EXPECT_GT(sig::PeakAbs(x, At(1550 * kMs), x.size()), 1000.0) << hz << " Hz: the next note heard";
        StopTone();
        plat::audio::Stop();
    }
}

TEST(AudioRender, ShotOnTheSpeakerIsExactInPitchOnsetAndLength) {
    std::vector<double> x = RenderShot(false);
    for (int k = 0; k < 10; ++k) {
        uint16_t hz = static_cast<uint16_t>(2000 * (10 - k));
        double f0 = 1193181.0 / (1193181 / hz);
        double on_us = 1500.0 * kMs * k;
        double level = sig::PeakAbs(x, At(on_us + 100 * kMs), At(on_us + 150 * kMs));
        size_t onset = sig::FirstAbove(x, At(on_us - 5 * kMs), x.size(), 0.5 * level);
        size_t end = sig::LastAbove(x, onset, At(on_us + 1400 * kMs), 0.5 * level);
        EXPECT_NEAR(Us(onset), on_us, 25) << hz;
        EXPECT_NEAR(Us(end) - Us(onset), 250.0 * kMs, 100) << hz;
        auto s = sig::Spectrum(x, At(on_us + 30 * kMs), 8192);
        EXPECT_NEAR(sig::PeakHz(s, kRate, 20, 21000), f0, f0 * 0.005) << hz;
        EXPECT_LE(sig::PeakAbs(x, At(on_us + 251 * kMs), At(on_us + 1499 * kMs)), 1.0) << hz;
    }
}

// Bins within 8 of a harmonic of f0 or of DC belong to the tone.
bool NearHarmonic(size_t bin, double bin_hz, double f0) {
    double hz = static_cast<double>(bin) * bin_hz;
    double k = std::round(hz / f0);
    return std::abs(hz - k * f0) <= 8 * bin_hz || static_cast<double>(bin) <= 8;
}

TEST(AudioRender, SpeakerAliasesStay80DbBelowTheToneUpTo20kHz) {
    for (uint16_t hz :
         {uint16_t{20000}, uint16_t{16000}, uint16_t{11000}, uint16_t{7000}, uint16_t{2500}, uint16_t{440}}) {
        PowerOn(false);
        uint64_t t0 = plat::test::Now();
        plat::audio::StartOffline(static_cast<uint32_t>(kRate), t0);
        PlayTone(hz);
        std::vector<double> x = RenderFor(1600 * kMs);
        double f0 = 1193181.0 / (1193181 / hz);
        const size_t n = 65536;
        auto s = sig::Spectrum(x, At(100 * kMs), n);
        double bin_hz = kRate / static_cast<double>(n);
        double tone = s[static_cast<size_t>(std::lround(f0 / bin_hz))];
        for (size_t b = 0; b < n / 2; ++b) {
            if (static_cast<double>(b) * bin_hz > 20000) break;
            if (NearHarmonic(b, bin_hz, f0)) continue;
            double db = 20 * std::log10(s[b] / tone);
            ASSERT_LT(db, -80) << hz << " hz tone: " << static_cast<double>(b) * bin_hz << " hz";
        }
    }
}

TEST(AudioConverter, SineComesOutPureAndAtItsLevel) {
    struct Case {
        uint32_t rate;
        double hz;
    };
    const Case cases[] = {{48000, 997},   {48000, 9001},  {48000, 19000},
                          {44100, 17000}, {96000, 19000}, {96000, 3001}};
    for (const Case& c : cases) {
        plat::audio::Resampler rs(c.rate);
        int64_t i = 0;
        const double amp = 10000;
        auto source = [&] {
            return static_cast<float>(amp * std::sin(2 * 3.14159265358979323846 * c.hz *
                                                     static_cast<double>(i++) / plat::audio::kStreamRate));
        };
        const size_t n = 65536;
        std::vector<double> y(n + 1000);
        for (double& v : y) v = rs.Next(source);
        auto s = sig::Spectrum(y, 1000, n);
        double bin_hz = c.rate / static_cast<double>(n);
        size_t fb = static_cast<size_t>(std::lround(c.hz / bin_hz));
        double tone = s[fb];
        // The window's gain: 0.35875 of n / 2 for a sine of amplitude 1, at the peak bin (within 0.83 dB
        // scalloping).
        EXPECT_NEAR(20 * std::log10(sig::PeakAbs(y, 1000, y.size()) / amp), 0.0, 0.05)
            << c.rate << " " << c.hz;
        for (size_t b = 0; b < n / 2; ++b) {
            if (b + 8 >= fb && b <= fb + 8) continue;
            if (b <= 8) continue;
            ASSERT_LT(20 * std::log10(s[b] / tone), -85)
                << c.rate << " " << c.hz << ": " << static_cast<double>(b) * bin_hz << " hz";
        }
    }
}

// The live lock: callbacks of any size, at jittery times, give each tone its
// exact length, a steady distance between tones, and the fixed lead.
TEST(AudioLive, ToneTimingHoldsWhateverTheBufferSize) {
    for (uint32_t frames : {64u, 256u, 1024u, 4096u}) {
        PowerOn(false);
        plat::test::TestBackend& be = plat::test::Current();
        plat::audio::Start(static_cast<uint32_t>(kRate), frames);
        const uint64_t lead = plat::audio::LeadUs();
        struct Action {
            uint64_t t;
            uint16_t hz;  // 0: silence
        };
        const Action script[] = {{1000 * kMs, 1000}, {1250 * kMs, 0}, {2000 * kMs, 3000}, {2250 * kMs, 0}};
        size_t next_action = 0;
        std::vector<int16_t> out;
        std::vector<double> callback_start;  // host time of each frame's callback, plus its offset
        uint32_t lcg = 12345;
        const uint64_t begin = 300 * kMs;
        for (uint64_t k = 0;; ++k) {
            lcg = lcg * 1664525u + 1013904223u;
            uint64_t jitter = (lcg >> 8) % 2000;  // callbacks run up to 2 ms late
            uint64_t c = begin + k * frames * 1000000ull / static_cast<uint64_t>(kRate) + jitter;
            if (c > 3000 * kMs) break;
            while (next_action < std::size(script) && script[next_action].t <= c) {
                be.now_ = script[next_action].t;
                if (script[next_action].hz)
                    PlayTone(script[next_action].hz);
                else
                    StopTone();
                ++next_action;
            }
            be.now_ = c;
            std::vector<int16_t> buf(2 * frames);
            plat::audio::Pull(buf.data(), frames, c);
            out.insert(out.end(), buf.begin(), buf.end());
            for (uint32_t j = 0; j < frames; ++j) callback_start.push_back(static_cast<double>(c) + Us(j));
        }
        plat::audio::Stop();
        std::vector<double> x = sig::Left(out);
        double level = sig::PeakAbs(x, 0, x.size());
        ASSERT_GT(level, 1000) << frames;
        size_t on1 = sig::FirstAbove(x, 0, x.size(), 0.5 * level);
        size_t off1 = sig::LastAbove(x, on1, on1 + At(500 * kMs), 0.5 * level);
        size_t on2 = sig::FirstAbove(x, on1 + At(500 * kMs), x.size(), 0.5 * level);
        size_t off2 = sig::LastAbove(x, on2, on2 + At(500 * kMs), 0.5 * level);
        EXPECT_NEAR(Us(off1 - on1), 250.0 * kMs, 1000) << frames;
        EXPECT_NEAR(Us(off2 - on2), 250.0 * kMs, 1000) << frames;
        EXPECT_NEAR(Us(on2 - on1), 1000.0 * kMs, 1000) << frames;
        // Played when its callback ran (the device's own buffer comes on top): the lead behind the game.
        EXPECT_NEAR(callback_start[on1] - 1000.0 * kMs, static_cast<double>(lead), 3000) << frames;
        EXPECT_LE(lead, frames * 1e6 / kRate + 9000) << frames;
    }
}

// Two tones, each followed by the wait the game makes after it: the sound
// is known until that wait's end.
struct WaitedAction {
    uint64_t t;
    uint16_t hz;     // 0: silence
    uint64_t until;  // the wait that follows
};
constexpr WaitedAction kWaitedScript[] = {{1000 * kMs, 1000, 1250 * kMs},
                                          {1250 * kMs, 0, 2000 * kMs},
                                          {2000 * kMs, 3000, 2250 * kMs},
                                          {2250 * kMs, 0, 3000 * kMs}};

// Plays the script's actions due by `c`, each at its own time, and tells the
// audio path the wait after it.
void ApplyDue(size_t& next, uint64_t c) {
    plat::test::TestBackend& be = plat::test::Current();
    for (; next < std::size(kWaitedScript) && kWaitedScript[next].t <= c; ++next) {
        be.now_ = kWaitedScript[next].t;
        if (kWaitedScript[next].hz)
            PlayTone(kWaitedScript[next].hz);
        else
            StopTone();
        plat::audio::QuietUntil(kWaitedScript[next].until);
    }
    be.now_ = c;
}

// The two tones' onsets and ends in `y`, in microseconds.
std::vector<double> ToneEdges(const std::vector<double>& y) {
    double level = sig::PeakAbs(y, 0, y.size());
    size_t on1 = sig::FirstAbove(y, 0, y.size(), 0.5 * level);
    size_t off1 = sig::LastAbove(y, on1, on1 + At(500 * kMs), 0.5 * level);
    size_t on2 = sig::FirstAbove(y, on1 + At(500 * kMs), y.size(), 0.5 * level);
    size_t off2 = sig::LastAbove(y, on2, on2 + At(500 * kMs), 0.5 * level);
    return {Us(on1), Us(off1), Us(on2), Us(off2)};
}

// Ahead of a wait's end: a device that takes up to 2048 frames a call
// wherever the sound is known (the game waits: QuietUntil) and plays them
// straight on, up to the last frame known, hears every tone begin and end
// at the sample that calls of 256 frames, each locked to the clock, give it;
// most of the sound comes in the long calls.
TEST(AudioLive, FramesMadeAheadOfAWaitsEndKeepEachToneAtItsSample) {
    auto run = [](bool ahead, size_t& long_frames) {
        PowerOn(false);
        plat::audio::Start(static_cast<uint32_t>(kRate), 256);
        size_t next_action = 0, known = 0;
        std::vector<int16_t> out;
        std::vector<int16_t> buf(2 * 2048);
        long_frames = 0;
        // Each call comes as the device has played all it was given.
        for (;;) {
            uint64_t c = 300 * kMs + static_cast<uint64_t>(std::llround(Us(out.size() / 2)));
            if (c > 3300 * kMs) break;
            ApplyDue(next_action, c);
            bool long_call = ahead && known > 0;
            size_t n =
                plat::audio::PullAhead(buf.data(), long_call ? 0 : 256, long_call ? 2048 : 256, c, known);
            if (long_call) long_frames += n;
            out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(2 * n));
        }
        plat::audio::Stop();
        return sig::Left(out);
    };
    size_t long_frames = 0;
    std::vector<double> locked = run(false, long_frames);
    std::vector<double> x = run(true, long_frames);
    EXPECT_GT(long_frames, At(1500 * kMs));
    std::vector<double> want = ToneEdges(locked), got = ToneEdges(x);
    ASSERT_GT(sig::PeakAbs(x, 0, x.size()), 1000);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 50) << "edge " << i;
    EXPECT_NEAR(got[1] - got[0], 250.0 * kMs, 1000);
    EXPECT_NEAR(got[2] - got[0], 1000.0 * kMs, 1000);
}

// A device that must have every frame of its long calls, one of which comes
// after the known sound has run out (its stream went back to short calls a
// call too late): that call is filled whole, past the wait's end, as the
// sound holds, and the change due there sounds late, by less than the call,
// never lost and never early; the first tone, made on locked calls, keeps
// its sample.
TEST(AudioLive, AWholeCallPastTheKnownSoundMakesTheNextChangeLateNeverLost) {
    auto run = [](bool late) {
        PowerOn(false);
        plat::audio::Start(static_cast<uint32_t>(kRate), 256);
        size_t next_action = 0, known = 0;
        bool extra = false;  // one more long call is due, past what is known
        std::vector<int16_t> out;
        std::vector<int16_t> buf(2 * 2048);
        for (;;) {
            uint64_t c = 300 * kMs + static_cast<uint64_t>(std::llround(Us(out.size() / 2)));
            if (c > 3300 * kMs) break;
            ApplyDue(next_action, c);
            bool long_call = late && (known >= 2048 || extra);
            bool whole = long_call && known < 2048;
            size_t n = plat::audio::PullAhead(buf.data(), long_call ? 0 : 256, long_call ? 2048 : 256, c,
                                              known, whole);
            EXPECT_EQ(n, long_call ? 2048u : 256u);
            extra = long_call && !whole && known < 2048;
            out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(2 * n));
        }
        plat::audio::Stop();
        return sig::Left(out);
    };
    std::vector<double> locked = run(false), x = run(true);
    std::vector<double> want = ToneEdges(locked), got = ToneEdges(x);
    ASSERT_GT(sig::PeakAbs(x, 0, x.size()), 1000);
    EXPECT_NEAR(got[0], want[0], 50);
    for (size_t i = 1; i < want.size(); ++i) {
        EXPECT_GE(got[i], want[i] - 50) << "edge " << i;
        EXPECT_LE(got[i], want[i] + Us(2048) + 50) << "edge " << i;
    }
}

// Forwarded, every call of the devices and of the output's life goes out in
// order, and an audio path that makes them sounds the shot sample for sample
// as this one does; meanwhile this side keeps the devices' state and tells
// the chip's rest and the lead that the other side reported.
TEST(AudioForward, AnotherPathMakingTheCallsSoundsTheSameShot) {
    using Op = plat::audio::Call::Op;
    static std::vector<plat::audio::Call> calls;
    for (bool chip : {true, false}) {
        const std::vector<double> here = RenderShot(chip);

        calls.clear();
        plat::audio::Forward([](const plat::audio::Call& c) { calls.push_back(c); });
        AimAMiss(chip ? SoundOutput::Fm : SoundOutput::Speaker);
        const size_t before_shot = calls.size();
        const uint64_t t0 = plat::test::Now();
        FireLaser();
        EXPECT_FALSE(plat::audio::Sounding()) << chip;
        EXPECT_GT(plat::audio::LastChange(), t0) << chip;
        plat::audio::Reported(false, 1234);
        EXPECT_FALSE(plat::audio::ChipAtRest());
        EXPECT_EQ(plat::audio::LeadUs(), 1234u);
        plat::audio::Reported(true, 0);
        plat::audio::Forward(nullptr);
        auto count = [](Op op) {
            return std::count_if(calls.begin(), calls.end(),
                                 [op](const plat::audio::Call& c) { return c.op == op; });
        };
        EXPECT_GE(count(Op::Reset), 1) << chip;
        EXPECT_GE(count(Op::Hold), 1) << chip;
        EXPECT_GT(count(chip ? Op::Fm : Op::Speaker), 10) << chip;

        for (size_t i = 0; i < before_shot; ++i) plat::audio::Apply(calls[i]);
        plat::audio::StartOffline(static_cast<uint32_t>(kRate), t0);
        for (size_t i = before_shot; i < calls.size(); ++i) plat::audio::Apply(calls[i]);
        const std::vector<double> there = RenderFor(15500 * kMs);
        ASSERT_EQ(there.size(), here.size()) << chip;
        size_t differ = 0;
        for (size_t i = 0; i < here.size(); ++i) differ += here[i] != there[i];
        EXPECT_EQ(differ, 0u) << "of " << here.size() << " samples, chip " << chip;
    }
}

TEST(AudioLive, SilentUntilStartedAndWhenTheQueueOverflowsTheStateComesBack) {
    PowerOn(false);
    std::vector<int16_t> buf(2 * 480, 7);
    plat::audio::Pull(buf.data(), 480, plat::test::Now());
    for (int16_t v : buf) ASSERT_EQ(v, 0);

    // Many more changes than the queue holds, none taken by the device; then
    // the device catches up and the last tone must sound.
    uint64_t t0 = plat::test::Now();
    plat::audio::StartOffline(static_cast<uint32_t>(kRate), t0);
    for (int i = 0; i < 10000; ++i) PlayTone(static_cast<uint16_t>(200 + i % 1000));
    std::vector<int16_t> frames(2 * At(100 * kMs));
    plat::audio::Render(frames.data(), frames.size() / 2);
    plat::WaitFor(100 * kMs);
    PlayTone(2500);
    frames.assign(2 * At(300 * kMs), 0);
    plat::audio::Render(frames.data(), frames.size() / 2);
    plat::audio::Stop();
    std::vector<double> x = sig::Left(frames);
    double f0 = 1193181.0 / (1193181 / 2500);
    auto s = sig::Spectrum(x, x.size() - 8192, 8192);  // the last 8192 frames, wholly inside the render
    EXPECT_NEAR(sig::PeakHz(s, kRate, 20, 20000), f0, f0 * 0.005);
}

}  // namespace
