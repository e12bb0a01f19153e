// SPDX-License-Identifier: GPL-2.0-or-later
// png_encode.cpp - the PNG container (chunks and their CRC-32), the zlib
// stream (Adler-32) and a deflate block of the fixed Huffman codes.
#include "platform/backends/core/png_encode.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace plat::backends {
namespace {

constexpr size_t kBytesPerPixel = 3;
constexpr size_t kMaxMatch = 258;
constexpr size_t kMaxDistance = 32768;

// Lengths and distances of deflate's length codes 257-285 and distance codes 0-29.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Deflate's bit stream: values go in least significant bit first, Huffman
// codes most significant bit first.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Bits(uint32_t value, int count) {
        acc_ |= value << fill_;
        fill_ += count;
        for (; fill_ >= 8; fill_ -= 8, acc_ >>= 8) out_.push_back(static_cast<uint8_t>(acc_));
    }
    void Code(uint32_t code, int length) {
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Bits(reversed, length);
    }
    void Flush() {
        if (fill_ > 0) out_.push_back(static_cast<uint8_t>(acc_));
        acc_ = 0;
        fill_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint32_t acc_ = 0;
    int fill_ = 0;
};

// A literal byte, the end of the block (256) or a length code, in the fixed code.
void Symbol(BitWriter& w, uint32_t s) {
    if (s < 144) {
        w.Code(0x30 + s, 8);
    } else if (s < 256) {
        w.Code(0x190 + s - 144, 9);
    } else if (s < 280) {
        w.Code(s - 256, 7);
    } else {
        w.Code(0xC0 + s - 280, 8);
    }
}

void Match(BitWriter& w, size_t length, size_t distance) {
    int l = 28;
    while (kLengthBase[l] > length) --l;
    Symbol(w, 257u + static_cast<uint32_t>(l));
    w.Bits(static_cast<uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    int d = 29;
    while (kDistanceBase[d] > distance) --d;
    w.Code(static_cast<uint32_t>(d), 5);
    w.Bits(static_cast<uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

// How many bytes from `at` on repeat those `distance` before them.
size_t RunLength(const std::vector<uint8_t>& data, size_t at, size_t distance) {
    if (distance > at || distance > kMaxDistance) return 0;
    size_t n = 0;
    while (n < kMaxMatch && at + n < data.size() && data[at + n] == data[at + n - distance]) ++n;
    return n;
}

// `data` as a zlib stream of one final deflate block with the fixed codes.
void Deflate(const std::vector<uint8_t>& data, size_t stride, std::vector<uint8_t>& out) {
    out.push_back(0x78);  // deflate, 32 KB window
    out.push_back(0x01);  // no dictionary; the two bytes are a multiple of 31
    BitWriter w(out);
    w.Bits(1, 1);  // final block
    w.Bits(1, 2);  // fixed Huffman codes
    for (size_t i = 0; i < data.size();) {
        size_t left = RunLength(data, i, kBytesPerPixel), up = RunLength(data, i, stride);
        size_t length = std::max(left, up);
        if (length >= 3) {
            Match(w, length, up >= left ? stride : kBytesPerPixel);
            i += length;
        } else {
            Symbol(w, data[i++]);
        }
    }
    Symbol(w, 256);
    w.Flush();
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    uint32_t adler = b << 16 | a;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
}

uint32_t Crc32(const uint8_t* p, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void Be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& body) {
    Be32(out, static_cast<uint32_t>(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    Be32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height) {
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    const size_t stride = 1 + w * kBytesPerPixel;  // each row opens with filter type 0, none
    std::vector<uint8_t> rows;
    rows.reserve(stride * h);
    for (size_t y = 0; y < h; ++y) {
        rows.push_back(0);
        for (size_t x = 0; x < w; ++x) {
            uint32_t p = pixels[y * w + x];
            rows.push_back(static_cast<uint8_t>(p >> 16));
            rows.push_back(static_cast<uint8_t>(p >> 8));
            rows.push_back(static_cast<uint8_t>(p));
        }
    }
    std::vector<uint8_t> header;
    Be32(header, static_cast<uint32_t>(width));
    Be32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no interlace
    std::vector<uint8_t> data;
    Deflate(rows, stride, data);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", data);
    Chunk(out, "IEND", {});
    return out;
}

}  // namespace plat::backends
