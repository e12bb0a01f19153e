// SPDX-License-Identifier: GPL-2.0-or-later
// audio_output.h - when the host's audio output runs: opened at the first
// sound on the first of the back end's outputs that answers, stopped once the
// sound devices have been at rest for a while, and tried again after a
// failure at the next sound, at most once a second.
#pragma once

#include <cstdint>

namespace plat {

// Power-on: no output open, none failed; with `enabled` false (the sound
// off) no output is ever readied or opened.
void ResetOutput(bool enabled);
// Readies the outputs ahead of the first sound, off the game's thread; at
// the first moment with nothing to do.
void ReadyOutputs();
// Opens, closes or retries the output as the sound devices' state asks;
// called by the hub whenever the game's thread is awake.
void KeepOutput();
// Host time at which KeepOutput next has something to decide without any
// new change, or UINT64_MAX.
uint64_t OutputWake();

// The output's life as states, and its transition function: pure, so that
// its table is tested without outputs or clocks.
namespace life {

enum class State : uint8_t {
    Off,       // the sound is off: no output is ever readied or opened
    Fresh,     // nothing readied ahead, nothing sounded yet
    Readying,  // the outputs being readied ahead, one at a time
    Closed,    // no output open: the next sound opens one
    Opening,   // an output asked to open, the outputs tried in their order
    Running,   // an output pulling from the audio path
    Failed,    // every output failed, or the running one was lost: silent,
               // and the next sound once a retry is due tries again
};
enum class Event : uint8_t {
    ReadyAhead,    // a first moment with nothing to do
    ReadyingDone,  // an output was readied ahead, or none was there
    Sound,         // the devices sound (a retry due, were one waited for)
    SoundEarly,    // the devices sound, within a retry's wait of the last failure
    Ready,         // the output opening is Ready
    GaveUp,        // the output opening failed, or did not answer in time
    NoneLeft,      // no output is left to try
    Lost,          // the running output was lost
    AtRest,        // the devices have been at rest long enough
};
enum class Action : uint8_t {
    None,
    ReadyFirst,  // ready the first output ahead
    TryFirst,    // ask the first output to open
    Retry,       // tell of the retry, then TryFirst
    Start,       // start the audio path and run the output
    TryNext,     // close the output, ask the next one
    Silence,     // drop what waits on the audio path: silent until the next try
    Drop,        // close the lost output, then Silence
    Stop,        // close the output at rest
};
struct Step {
    State next;
    Action action;
    bool operator==(const Step&) const = default;
};
// Where `event` takes `state`, and what to do on the way. An event that
// means nothing in a state leaves it as it is.
Step Next(State state, Event event);
const char* NameOf(State state);
const char* NameOf(Event event);
const char* NameOf(Action action);

}  // namespace life
}  // namespace plat
