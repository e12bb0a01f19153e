// SPDX-License-Identifier: GPL-2.0-or-later
// output.h - a sound output the audio path plays on: a sound server's stream,
// a device, or the test back end's device at virtual time. The hub's output
// life (hub/audio_output) drives the outputs a back end lists, in its order;
// no call here waits on a server or a device, so the game's thread never
// waits for sound.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace plat {

class Output {
public:
    // Where an output stands, as Poll tells it.
    enum class Phase {
        Idle,     // nothing open and nothing under way
        Busy,     // readying or opening on the output's own thread
        Ready,    // open and granted a format; silent until Run
        Running,  // pulling from the audio path
        Failed,   // the last open failed (Why says why)
    };
    // What the output grants: its rate and the frames it asks for at a time,
    // which set how far the audio path leads it.
    struct Format {
        uint32_t rate = 0;
        uint32_t frames = 0;
        // The callbacks' times come from the device's own frames, one period
        // apart from the first: the first callback already counts as paced.
        bool steady = false;
    };

    // The rate every output asks for; the audio path converts to any other
    // that a device grants.
    static constexpr uint32_t kRate = 48000;
    // How long an output may take to answer an open (a server to connect, a
    // driver to start) before the try counts it as absent.
    static constexpr uint64_t kAnswerUs = 1000000;

    virtual ~Output() = default;
    // The output's name in the audio log ("pulse", "sdl", "waveout").
    virtual const char* Name() const = 0;
    // Readies the output ahead of its first open, where that takes time
    // (connecting to a server, starting a driver).
    virtual void Prepare() {}
    // Begins to open; Poll tells when it is Ready or has Failed.
    virtual void Open() = 0;
    virtual Phase Poll() = 0;
    // The format granted, once Ready.
    virtual Format Granted() const = 0;
    // Starts pulling from the audio path: once Ready, after audio::Start.
    virtual void Run() = 0;
    // Stops pulling, and closes or quiets the output off the game's thread:
    // once this returns the audio path is no longer pulled from. Also gives
    // up an open that is under way.
    virtual void Close() = 0;
    // True once the running output failed or its device or server went.
    virtual bool Lost() = 0;
    // Why the last try failed or the output was lost, in the server's or
    // device's own words.
    virtual std::string Why() const { return {}; }
    // At the program's end, after Close: waits a little for the output's own
    // thread to finish what it was given; false when it is still at work.
    virtual bool Finish() { return true; }
};

// The program ends: every one of `outputs` stops pulling at once, and each
// is given a little time to close; false when one is still at work.
inline bool CloseAll(std::span<Output* const> outputs) {
    for (Output* out : outputs) out->Close();
    bool finished = true;
    for (Output* out : outputs) finished = out->Finish() && finished;
    return finished;
}

}  // namespace plat
