// SPDX-License-Identifier: GPL-2.0-or-later
// audio_dsp.h - the signal processing of the audio path: the PC speaker's
// band-limited square wave, and the converter from the chip's rate to the
// host device's rate. Both work on one mono stream at the chip's rate.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/speaker_state.h"

namespace plat::audio {

// The chip's sample rate (its 3.579545 MHz clock / 72); the speaker is
// synthesised and mixed at the same rate, then converted once.
constexpr uint32_t kStreamRate = 49716;
// The timer's input clock, 1.193181 MHz.
constexpr double kPitHz = 1193181.0;

// The speaker behind timer channel 2 (mode 3) and port 61h, as a stream of
// samples with every edge placed at its exact sub-sample time as a windowed-
// sinc step, with the chip's samples mixed in. The output lags the input by
// kHalfWidth samples, the steps' reach into the future.
class SpeakerMixer {
public:
    static constexpr int kHalfWidth = 16;

    // `amplitude`: the speaker's level either side of rest.
    explicit SpeakerMixer(float amplitude);
    // The speaker took state `s` at stream position `pos` (samples; the
    // sample being made, plus a fraction below 1).
    void Change(double pos, const SpeakerState& s);
    // Adds the chip's sample for the current position, moves on by one
    // sample and returns the mixed sample kHalfWidth positions back.
    float Step(float chip);
    // The position of the sample the next Step makes.
    int64_t Position() const { return n_; }

private:
    void AddStep(double pos, float delta);
    void EdgesBefore(double end);
    float Level() const;

    static constexpr int kRing = 64;  // > 2 kHalfWidth + 1, a power of two
    float amplitude_;
    int64_t n_ = 0;
    float acc_[kRing] = {};     // step shapes and chip samples, per position
    float settle_[kRing] = {};  // whole steps that take over from the shapes
    float level_ = 0;           // settled level at the output position

    SpeakerState state_;
    bool counting_ = false;     // channel 2 counts (gate up, mode 3)
    bool out_high_ = true;      // the counter's output
    double base_pos_ = 0;       // where counting last (re)started
    int64_t edge_ticks_ = 0;    // timer ticks from base_pos_ to the next edge
    uint32_t divisor_ = 65536;  // count of the half-cycle under way
    uint32_t next_divisor_ = 65536;
};

// Converts the mono stream at kStreamRate to another rate with a polyphase
// Kaiser-windowed sinc: flat to 20 kHz (or near the lower Nyquist limit),
// images and aliases some 90 dB down.
class Resampler {
public:
    // Sets up the filter for output at `out_rate` hz.
    explicit Resampler(uint32_t out_rate);
    // Input samples the converter reads ahead of the output position.
    int Lookahead() const { return half_; }
    // The next output sample; `source()` gives the next input sample each
    // time more input is needed.
    template <class Source>
    float Next(Source&& source) {
        while (filled_ < pos_int_ + half_ + 1) Push(source());
        float y = Convolve();
        pos_frac_ += step_;
        int64_t whole = static_cast<int64_t>(pos_frac_);
        pos_int_ += whole;
        pos_frac_ -= static_cast<double>(whole);
        return y;
    }
    // Output sample's position in input samples (fractional), counted from
    // the first input sample.
    double Position() const { return static_cast<double>(pos_int_) + pos_frac_; }

private:
    static std::shared_ptr<const std::vector<float>> TableFor(uint32_t out_rate, int& half);
    void Push(float x);
    float Convolve() const;

    static constexpr int kPhases = 512;
    // Taps are summed eight at a time, in two vectors of four.
    static constexpr int kBlock = 8;
    static int RowLength(int half) { return (2 * half + kBlock - 1) / kBlock * kBlock; }
    int half_ = 0;  // taps either side of the output position
    int taps_ = 0;  // a row's length: 2 half_, made whole blocks with taps of 0
    // (kPhases + 1) rows of taps_ coefficients
    std::shared_ptr<const std::vector<float>> table_;
    std::vector<float> history_;  // the last input samples, mirrored for a flat view
    int64_t filled_ = 0;          // input samples pushed
    int64_t zeros_ = 0;           // of them, the last ones that were 0
    int64_t pos_int_ = 0;         // output position: whole input samples
    double pos_frac_ = 0;         // and the fraction
    double step_ = 1;             // input samples per output sample
};

}  // namespace plat::audio
