// SPDX-License-Identifier: GPL-2.0-or-later
// audio_dsp.cpp - the speaker's band-limited steps and the rate converter.
#include "platform/audio/audio_dsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace plat::audio {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Zeroth-order modified Bessel function of the first kind, by its series.
double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

// Kaiser window over v in [-1, 1]; `i0_beta` is BesselI0(beta).
double Kaiser(double v, double beta, double i0_beta) {
    if (v <= -1 || v >= 1) return 0;
    return BesselI0(beta * std::sqrt(1 - v * v)) / i0_beta;
}

double Sinc(double x) { return x == 0 ? 1 : std::sin(kPi * x) / (kPi * x); }

// Kaiser's beta for a stopband `atten_db` down.
double KaiserBeta(double atten_db) { return 0.1102 * (atten_db - 8.7); }

// The band-limited unit step B(u), u in samples from the edge over
// [-kHalfWidth, kHalfWidth]: the running integral of a Kaiser-windowed sinc
// cut off at half the stream rate. Its transition band, from 20.4 to 29.3
// kHz, keeps whatever folds back from above it over 20.4 kHz; past that it is
// some 90 dB down. Sampled at kStepPhases points per sample.
constexpr int kStepPhases = 256;
constexpr int kStepHalf = SpeakerMixer::kHalfWidth;

const std::vector<float>& StepTable() {
    static const std::vector<float> table = [] {
        const int n = 2 * kStepHalf * kStepPhases;
        const double beta = KaiserBeta(90);
        const double i0_beta = BesselI0(beta);
        // Integrate the kernel by the midpoint rule on a grid 16 times finer.
        const int fine = 16;
        std::vector<double> cum(n + 1, 0.0);
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            for (int f = 0; f < fine; ++f) {
                double u = -kStepHalf + (i + (f + 0.5) / fine) / kStepPhases;
                sum += Sinc(u) * Kaiser(u / kStepHalf, beta, i0_beta);
            }
            cum[i + 1] = sum;
        }
        std::vector<float> t(n + 1);
        for (int i = 0; i <= n; ++i) t[i] = static_cast<float>(cum[i] / sum);
        return t;
    }();
    return table;
}

// B(u) by linear interpolation in the table; 0 before the window, 1 after.
float StepAt(const std::vector<float>& t, double u) {
    double x = (u + kStepHalf) * kStepPhases;
    if (x <= 0) return 0;
    if (x >= static_cast<double>(t.size() - 1)) return 1;
    int i = static_cast<int>(x);
    float w = static_cast<float>(x - i);
    return t[i] + w * (t[i + 1] - t[i]);
}

constexpr double kSamplesPerTick = kStreamRate / kPitHz;

// Four floats in one register (a GCC and Clang vector type).
typedef float Floats4 __attribute__((vector_size(16)));

Floats4 Load4(const float* p) {
    Floats4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

float Sum4(Floats4 v) { return (v[0] + v[1]) + (v[2] + v[3]); }

// Mode 3 with an odd count holds the output high one tick longer than low.
uint32_t HalfTicks(uint32_t divisor, bool high) { return high ? (divisor + 1) / 2 : divisor / 2; }

}  // namespace

SpeakerMixer::SpeakerMixer(float amplitude) : amplitude_(amplitude) { (void)StepTable(); }

float SpeakerMixer::Level() const {
    if (!state_.data) return 0;
    return out_high_ ? amplitude_ : -amplitude_;
}

void SpeakerMixer::AddStep(double pos, float delta) {
    const std::vector<float>& t = StepTable();
    int64_t first = static_cast<int64_t>(std::ceil(pos - kHalfWidth));
    int64_t last = static_cast<int64_t>(std::floor(pos + kHalfWidth));
    for (int64_t o = first; o <= last; ++o)
        acc_[o & (kRing - 1)] += delta * StepAt(t, static_cast<double>(o) - pos);
    settle_[(last + 1) & (kRing - 1)] += delta;
}

void SpeakerMixer::EdgesBefore(double end) {
    while (counting_) {
        double edge = base_pos_ + static_cast<double>(edge_ticks_) * kSamplesPerTick;
        if (edge >= end) break;
        float before = Level();
        out_high_ = !out_high_;
        float after = Level();
        if (after != before) AddStep(edge, after - before);
        // A count written during a half-cycle takes over at its end.
        divisor_ = next_divisor_;
        edge_ticks_ += HalfTicks(divisor_, out_high_);
    }
}

void SpeakerMixer::Change(double pos, const SpeakerState& s) {
    pos = std::max(pos, static_cast<double>(n_));
    EdgesBefore(pos);
    float before = Level();
    SpeakerState prev = state_;
    state_ = s;
    bool counting = s.gate && s.mode == 3;
    // Counting starts (gate raised, or mode 3 set) with the output high; a
    // count that arrives at the very instant counting started is the one
    // it starts with (Sound writes gate, mode and count together).
    bool fresh = counting && (!counting_ || (s.divisor != prev.divisor && pos == base_pos_));
    if (fresh) {
        base_pos_ = pos;
        out_high_ = true;
        divisor_ = next_divisor_ = s.divisor;
        edge_ticks_ = HalfTicks(divisor_, true);
    } else if (counting) {
        next_divisor_ = s.divisor;
    } else {
        out_high_ = true;  // a stopped counter holds its output high
    }
    counting_ = counting;
    float after = Level();
    if (after != before) AddStep(pos, after - before);
}

float SpeakerMixer::Step(float chip) {
    EdgesBefore(static_cast<double>(n_ + 1));
    acc_[n_ & (kRing - 1)] += chip;
    int64_t o = (n_ - kHalfWidth) & (kRing - 1);
    level_ += settle_[o];
    float y = level_ + acc_[o];
    settle_[o] = 0;
    acc_[o] = 0;
    ++n_;
    return y;
}

// The converter's filter for output at `out_rate`, with its half width in
// taps: made once for the rate last asked for, and shared.
std::shared_ptr<const std::vector<float>> Resampler::TableFor(uint32_t out_rate, int& half) {
    static std::mutex m;
    static uint32_t rate = 0;
    static int made_half = 0;
    static std::shared_ptr<const std::vector<float>> made;
    std::lock_guard<std::mutex> lock(m);
    if (made && rate == out_rate) {
        half = made_half;
        return made;
    }
    const double in = kStreamRate, out = out_rate;
    const double nyquist = std::min(in, out) / 2;
    const double stop = nyquist;
    const double pass = std::min(20000.0, nyquist - 2500);
    const double atten = 90;
    const double cutoff = (pass + stop) / 2 / in;  // cycles per input sample
    const double width = (stop - pass) / in;
    int taps = static_cast<int>(std::ceil((atten - 7.95) / (14.36 * width))) + 1;
    half = (taps + 1) / 2;
    taps = 2 * half;
    const double beta = KaiserBeta(atten);
    const double i0_beta = BesselI0(beta);
    const int row_length = RowLength(half);
    auto table = std::make_shared<std::vector<float>>(static_cast<size_t>(kPhases + 1) * row_length, 0.0f);
    std::vector<double> row(taps);
    for (int r = 0; r <= kPhases; ++r) {
        double f = static_cast<double>(r) / kPhases;
        double sum = 0;
        for (int j = 0; j < taps; ++j) {
            double u = f + half - 1 - j;  // output position minus input index
            row[j] = 2 * cutoff * Sinc(2 * cutoff * u) * Kaiser(u / half, beta, i0_beta);
            sum += row[j];
        }
        // Each phase passes DC exactly, so no phase pattern rides on the output.
        for (int j = 0; j < taps; ++j)
            (*table)[static_cast<size_t>(r) * row_length + j] = static_cast<float>(row[j] / sum);
    }
    rate = out_rate;
    made_half = half;
    made = table;
    return made;
}

Resampler::Resampler(uint32_t out_rate) : table_(TableFor(out_rate, half_)) {
    taps_ = RowLength(half_);
    step_ = static_cast<double>(kStreamRate) / out_rate;
    int ring = 1;
    while (ring < taps_ * 2) ring *= 2;
    history_.assign(static_cast<size_t>(ring) * 2, 0.0f);
}

void Resampler::Push(float x) {
    size_t ring = history_.size() / 2;
    size_t i = static_cast<size_t>(filled_) & (ring - 1);
    history_[i] = x;
    history_[i + ring] = x;
    ++filled_;
    zeros_ = x == 0 ? zeros_ + 1 : 0;
}

float Resampler::Convolve() const {
    // Where every input sample under the filter is 0 (the chip and the
    // speaker at rest), so is every product and every sum: +0, whatever the
    // phase, as the sums below would give.
    if (filled_ - zeros_ <= pos_int_ - half_ + 1) return 0;
    size_t ring = history_.size() / 2;
    const float* x = &history_[static_cast<size_t>(pos_int_ - half_ + 1) & (ring - 1)];
    double phase = pos_frac_ * kPhases;
    int r = static_cast<int>(phase);
    float w = static_cast<float>(phase - r);
    const float* h0 = &(*table_)[static_cast<size_t>(r) * taps_];
    const float* h1 = h0 + taps_;
    // Four running sums per row in each of two vectors, so that the products
    // are added side by side instead of in one chain, each sum waiting on the
    // one before: the compiler may not reorder floating-point additions on
    // its own.
    Floats4 a0{}, a1{}, b0{}, b1{};
    for (int j = 0; j < taps_; j += kBlock) {
        Floats4 x0 = Load4(x + j), x1 = Load4(x + j + 4);
        a0 += x0 * Load4(h0 + j);
        a1 += x1 * Load4(h0 + j + 4);
        b0 += x0 * Load4(h1 + j);
        b1 += x1 * Load4(h1 + j + 4);
    }
    float a = Sum4(a0 + a1), b = Sum4(b0 + b1);
    return a + w * (b - a);
}

}  // namespace plat::audio
