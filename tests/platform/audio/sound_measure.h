// SPDX-License-Identifier: GPL-2.0-or-later
// sound_measure.h - measuring rendered sound in tests: spectra, peaks, levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sig {

// One channel of interleaved stereo frames, as floats.
std::vector<double> Left(const std::vector<int16_t>& frames);
// Magnitude spectrum (linear) of x[begin, begin + n), n a power of two,
// under a 4-term Blackman-Harris window (side lobes 92 dB down).
std::vector<double> Spectrum(const std::vector<double>& x, std::size_t begin, std::size_t n);
// The strongest bin between lo_hz and hi_hz, refined by a parabola, in hz.
double PeakHz(const std::vector<double>& spectrum, double rate, double lo_hz, double hi_hz);
// Root mean square of x[begin, end).
double Rms(const std::vector<double>& x, std::size_t begin, std::size_t end);
// Largest magnitude in x[begin, end).
double PeakAbs(const std::vector<double>& x, std::size_t begin, std::size_t end);
// First index in [begin, end) whose magnitude reaches `threshold`, or end.
std::size_t FirstAbove(const std::vector<double>& x, std::size_t begin, std::size_t end, double threshold);
// Last index in [begin, end) whose magnitude reaches `threshold`, or end.
std::size_t LastAbove(const std::vector<double>& x, std::size_t begin, std::size_t end, double threshold);

}  // namespace sig
