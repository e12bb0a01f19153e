// SPDX-License-Identifier: GPL-2.0-or-later
// sound_measure.cpp - spectra by a radix-2 FFT, and simple level measures.
#include "sound_measure.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace sig {
namespace {

// Turns interleaved 16-bit stereo into numbers a test can check. Left picks out one channel as
// doubles; Spectrum windows a stretch of it, transforms it in place with Fft and returns the
// magnitudes, which PeakHz searches for a tone's frequency. The level measures work on the samples
// directly, over half-open index ranges that the caller keeps inside the vector.
constexpr double kPi = 3.14159265358979323846;

void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the elements in bit-reversed order, with j counting as i does but carrying from the top
    // bit down: for n = 8 it runs 4, 2, 6, 1. Swapping only when i < j moves each pair once.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w(std::cos(2 * kPi / static_cast<double>(len)),
                               -std::sin(2 * kPi / static_cast<double>(len)));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wn(1);
            for (size_t k = 0; k < len / 2; ++k) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wn *= w;
            }
        }
    }
}

}  // namespace

std::vector<double> Left(const std::vector<int16_t>& frames) {
    std::vector<double> x(frames.size() / 2);
    for (size_t i = 0; i < x.size(); ++i) x[i] = frames[2 * i];
    return x;
}

std::vector<double> Spectrum(const std::vector<double>& x, size_t begin, size_t n) {
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i) {
        double p = 2 * kPi * static_cast<double>(i) / static_cast<double>(n);
        double w = 0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
        a[i] = x[begin + i] * w;
    }
    Fft(a);
    // Real input gives a mirrored upper half, so the first n / 2 bins suffice.
    std::vector<double> mag(n / 2);
    for (size_t i = 0; i < n / 2; ++i) mag[i] = std::abs(a[i]);
    return mag;
}

double PeakHz(const std::vector<double>& s, double rate, double lo_hz, double hi_hz) {
    double bin_hz = rate / 2 / static_cast<double>(s.size());
    // The limits keep a neighbour on both sides of the peak for the parabola below.
    size_t lo = std::max<size_t>(1, static_cast<size_t>(lo_hz / bin_hz));
    size_t hi = std::min(s.size() - 2, static_cast<size_t>(hi_hz / bin_hz));
    size_t best = lo;
    for (size_t i = lo; i <= hi; ++i)
        if (s[i] > s[best]) best = i;
    double a = std::log(s[best - 1]), b = std::log(s[best]), c = std::log(s[best + 1]);
    // The vertex of a parabola through three log magnitudes, in bins from the middle one: 1, 3, 2
    // give 0.5 * -1 / -3, about 0.17 towards the larger neighbour.
    double shift = 0.5 * (a - c) / (a - 2 * b + c);
    return (static_cast<double>(best) + shift) * bin_hz;
}

double Rms(const std::vector<double>& x, size_t begin, size_t end) {
    double sum = 0;
    for (size_t i = begin; i < end; ++i) sum += x[i] * x[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

double PeakAbs(const std::vector<double>& x, size_t begin, size_t end) {
    double m = 0;
    for (size_t i = begin; i < end; ++i) m = std::max(m, std::abs(x[i]));
    return m;
}

size_t FirstAbove(const std::vector<double>& x, size_t begin, size_t end, double threshold) {
    for (size_t i = begin; i < end; ++i)
        if (std::abs(x[i]) >= threshold) return i;
    return end;
}

size_t LastAbove(const std::vector<double>& x, size_t begin, size_t end, double threshold) {
    // Counts one past the index looked at, so an unsigned i can stop at begin even when that is 0.
    for (size_t i = end; i > begin; --i)
        if (std::abs(x[i - 1]) >= threshold) return i - 1;
    return end;
}

}  // namespace sig
