// SPDX-License-Identifier: GPL-2.0-or-later
// pulse_span.h - when a PulseAudio stream goes to its long span (few, large
// requests, while the sound ahead is known) and when it comes back to its
// short one, from the frames known past what was written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::pulse_span {

// The spans' sizes, in frames: the short span's buffer and request as
// granted, and the long span's request.
struct Sizes {
    size_t short_buffer;
    size_t short_request;
    size_t long_request;
};

// The long span's buffer: the short one's and two long requests more for
// two short ones, so that the server's own part of it (its sink's latency,
// which a PulseAudio server takes as half of the buffer less two requests)
// stays as it was.
constexpr size_t LongBuffer(const Sizes& s) {
    return s.short_buffer + 2 * (s.long_request - s.short_request);
}

// Known past what was written below which the stream asks for its short
// span again: two more long requests and a margin. A change of span reaches
// the server in a round trip that comes late when the machine is busy, and
// a long request that comes before it is back must still be answered whole
// (one answered in part leaves the server waiting for the rest while it
// plays out what it holds): past the known sound its frames are made as the
// sound holds, and a change due there sounds late. So the stream leaves
// while two more whole requests are known: the round trip may take a long
// request's time (42.7 ms at 48 kHz) and the one after is still known.
constexpr size_t kLeaveMarginFrames = 512;
constexpr size_t LeaveFrames(const Sizes& s) { return 2 * s.long_request + kLeaveMarginFrames; }

// Known past what was written before the long span is asked for: its first
// request fills its whole buffer, and what is known after it must still keep
// the stream there. Each change of span is a round trip and, on the way
// back, a drain of the long buffer down to the short one's fill: a span that
// would be left at once is not taken.
constexpr size_t EnterFrames(const Sizes& s) { return LongBuffer(s) + LeaveFrames(s); }

// The span asked for after a write that left `known` frames known past it:
// true for the long span. `on_long` is the span the server has now.
constexpr bool WantLong(bool on_long, size_t known, const Sizes& s) {
    return on_long ? known >= LeaveFrames(s) : known >= EnterFrames(s);
}

}  // namespace plat::pulse_span
