// SPDX-License-Identifier: GPL-2.0-or-later
// picture.cpp - the kept picture, its place in the window and its drawing.
#include "platform/backends/core/picture.h"

#include <algorithm>

namespace plat::backends {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

}  // namespace

KeptPicture::KeptPicture(Scaling scaling) : scaling_(scaling), argb_(kPixels, kBlack) {}

void KeptPicture::Keep(const Frame& frame) { FrameToArgb(frame, argb_.data(), kWidth); }

void KeptPicture::Clear() { std::fill(argb_.begin(), argb_.end(), kBlack); }

void KeptPicture::ToRgba(uint32_t* out) const {
    // 0xAARRGGBB to the bytes R, G, B, A: red and blue change places.
    for (uint32_t p : argb_) *out++ = kBlack | (p & 0xFF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
}

bool KeptPicture::Fit(int win_w, int win_h) {
    Layout l = backends::Fit(win_w, win_h, scaling_);
    bool moved = !(l == placed_);
    placed_ = l;
    return moved;
}

void KeptPicture::Draw(uint32_t* dst, ptrdiff_t pitch) { scaler_.Draw(placed_, argb_.data(), dst, pitch); }

const uint32_t* KeptPicture::Scaled() {
    scaled_.resize(static_cast<size_t>(std::max(placed_.w, 0)) * static_cast<size_t>(std::max(placed_.h, 0)));
    Draw(scaled_.data(), placed_.w);
    return scaled_.data();
}

}  // namespace plat::backends
