// SPDX-License-Identifier: GPL-2.0-or-later
// audio.h - the way from the modelled sound devices to the host's speakers.
// Devices hand over every audible change stamped with the game's time; a
// lock-free queue carries them to the audio thread, which applies each at its
// matching sample, a fixed latency behind the game, synthesises the chip and
// the speaker, mixes them and converts to the device's rate. Back ends pull
// interleaved 16-bit stereo from their audio callback; tests render offline
// at virtual time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/speaker_state.h"

namespace plat::audio {

// --- From the devices (the game's thread) -----------------------------------

// The speaker's state changed at game time `t` (microseconds).
void SpeakerChanged(uint64_t t, const SpeakerState& s);
// An FM chip register was written at game time `t`.
void FmRegisterWritten(uint64_t t, uint8_t reg, uint8_t value);
// Power-on: the devices' last state forgotten, and a running output silenced.
void Reset();
// The game waits, and no change comes before game time `t`, its wait's end:
// what sounds until then is known, and an output may render that far ahead
// of its lead (PullAhead).
void QuietUntil(uint64_t t);

// --- For a back end (the game's thread) -------------------------------------

// Power-on of the output: from then on every change waits on the queue, so
// that an output started later plays each one at its own sample. The stream
// itself is made at the first Start.
void Hold();
// Builds, on any thread, the tables a stream for a device at `rate` uses, so
// that the first Start does not wait for them.
void Prepare(uint32_t rate);
// Readies output at `rate` hz in callbacks of `frames` frames, before the
// device starts calling Pull; `steady` where the callbacks' times are made
// from the device's own frames, so that its first callback already comes at
// its pace. A held stream, or one whose device was closed,
// goes on with its state and the changes queued meanwhile, its time locked
// afresh to the device's first callback; after Lose, or without a stream, it
// starts from the devices' state.
void Start(uint32_t rate, uint32_t frames, bool steady = false);
// Ends output and the stream; call once the device no longer calls Pull.
// Changes are only kept in the devices' state until the next Start.
void Stop();
// The output failed: while no device pulls, the queued changes are dropped
// and the stream falls silent; it takes up the devices' whole state again at
// the next change, or at Start if none came.
void Lose();
// How far the output trails the game's time: the lead kept so that every
// change has arrived before its sample is made (the device's own buffering
// comes on top).
uint64_t LeadUs();

// --- The audio thread -------------------------------------------------------

// Fills `frames` interleaved stereo frames for a device callback made at
// host time `now` (the back end's clock, microseconds). Silence until Start
// and until the first change arrives.
void Pull(int16_t* out, size_t frames, uint64_t now);
// As Pull for `frames` frames, then more, up to `most` in all, as far as
// the sound is already known: up to the end of the game's wait
// (QuietUntil). Returns the frames filled and sets `known` to how many more
// are known past them. With `frames` 0 the stream's time is not locked to
// `now`: the frames go on at the stream's pace from the last ones made, for
// a device that plays them straight after those. So a device can be asked
// for fewer, larger calls while a tone holds, and the next change still
// sounds at its own sample. With `whole` the frames go on to `most` past
// what is known, as the sound holds: for a device that must have them all
// (a request that cannot wait), a change due among them sounds late, at
// the first frame made after it arrives, rather than the device running dry.
size_t PullAhead(int16_t* out, size_t frames, size_t most, uint64_t now, size_t& known, bool whole = false);

// --- Offline (tests, benchmarks) --------------------------------------------

// Readies output at `rate` hz whose first frame sounds at game time `t0`;
// Render then runs on the stream's own time, with no clock.
void StartOffline(uint32_t rate, uint64_t t0);
// Renders the next `frames` interleaved stereo frames offline.
void Render(int16_t* out, size_t frames);
// --- The output's rest (the game's thread) ----------------------------------

// True while the devices' last state sounds: the speaker driven or a chip
// channel keyed on.
bool Sounding();
// Game time of the latest change handed over.
uint64_t LastChange();

// True while the chip's synthesis rests: every channel keyed off and every
// release over, so that a screen at rest costs no synthesis.
bool ChipAtRest();

// --- An audio path elsewhere (the page's audio thread) ----------------------

// One call of the game's thread above (the devices' changes and the output's
// life), as it is handed to an audio path in another place.
struct Call {
    enum class Op : uint8_t { Speaker, Fm, Reset, Hold, Start, Stop, Lose };
    Op op = Op::Reset;
    uint64_t t = 0;  // SpeakerChanged, FmRegisterWritten
    uint8_t reg = 0;
    uint8_t value = 0;
    SpeakerState spk;
    uint32_t rate = 0;  // Start
    uint32_t frames = 0;
    bool steady = false;
};
// From now on every such call is handed to `send`, on the game's thread, and
// made there instead: this path keeps only the devices' state that Sounding
// and LastChange tell of, and the chip's rest and the lead as Reported last
// gave them. Set before power-on; null makes the calls here again.
void Forward(void (*send)(const Call& call));
// Makes `call` on this audio path: the other side of Forward.
void Apply(const Call& call);
// While forwarded: the chip's rest and the lead of the audio path elsewhere.
void Reported(bool chip_at_rest, uint64_t lead_us);

}  // namespace plat::audio
