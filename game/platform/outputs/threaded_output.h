// SPDX-License-Identifier: GPL-2.0-or-later
// threaded_output.h - an output whose device calls may wait (a sound server
// that is slow to answer, a driver that takes its time to start) and so are
// made one at a time on a thread of the output's own. The game's thread only
// posts work to that thread and reads where it stands; the pulls go through
// a gate that the game's thread opens and closes at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/outputs/output.h"
#include "platform/outputs/pull_gate.h"

namespace plat {

// The states of a ThreadedOutput, and its transition function: pure, so that
// its table is tested without threads or clocks.
namespace threaded {

// Where the output stands: what the device is, which device call is
// under way on the output's thread (at most one that answers), and
// whether the hub wants the output open.
enum class State : uint8_t {
    Fresh,            // never readied nor opened
    Closed,           // nothing open
    Down,             // nothing open; the last readying or open failed
    Readying,         // readying ahead
    ReadyingForOpen,  // readying ahead, and an open is asked for
    Corked,           // open and quiet, not asked for: readied ahead, or kept at a stop
    Opening,          // opening (or closing what was lost, then opening)
    Abandoning,       // an open under way that is no longer asked for
    Open,             // open and granted a format, silent until Run
    Failed,           // the open asked for failed
    Running,          // pulling through the gate
    Stopping,         // stopping
    Reopening,        // stopping, and an open is asked for
};
enum class Event : uint8_t {
    // The game's thread asks.
    Prepare,
    Open,
    OpenLost,  // Open, on a corked device that failed or whose server went
    Run,
    Close,
    // A device call on the output's thread answers.
    Readied,          // readied: there, not open yet
    ReadiedOpen,      // readied: already open
    ReadiedOpenLost,  // readied open, and lost since
    NotThere,         // readying failed
    Opened,
    OpenFailed,
    Stopped,          // stopped and closed
    StoppedKept,      // stopped, kept open and quiet
    StoppedKeptLost,  // kept, and lost since
};
// The device call that a step begins on the output's thread.
enum class Action : uint8_t {
    None,
    ReadyAhead,
    OpenDevice,
    Reopen,  // StopDevice as lost, then OpenDevice
    Start,   // the gate opened, then StartDevice
    Stop,
};
struct Step {
    State next;
    Action action;
    bool operator==(const Step&) const = default;
};
// The transition function: where `event` takes `state`, and the call it
// begins. An event that means nothing in a state leaves it as it is.
Step Next(State state, Event event);
Output::Phase PhaseOf(State state);
const char* NameOf(State state);
const char* NameOf(Event event);
const char* NameOf(Action action);

}  // namespace threaded

class ThreadedOutput : public Output {
public:
    // How long the program's end waits for the output's thread.
    static constexpr std::chrono::milliseconds kFinishTime{100};

    explicit ThreadedOutput(const char* name) : name_(name) {}
    ~ThreadedOutput() override;
    ThreadedOutput(const ThreadedOutput&) = delete;
    ThreadedOutput& operator=(const ThreadedOutput&) = delete;

    const char* Name() const override { return name_; }
    void Prepare() override;
    void Open() override;
    Phase Poll() override;
    Format Granted() const override;
    void Run() override;
    void Close() override;
    bool Lost() override;
    std::string Why() const override;
    bool Finish() override;

protected:
    using Deadline = std::chrono::steady_clock::time_point;

    // --- The device's own calls, on the output's thread ----------------------

    // Readies the device ahead of its first open. True when it is there;
    // `made` set when the device is already open with format `granted`, so
    // that the first Open is Ready at once.
    virtual bool ReadyAhead(Deadline, Format& granted, bool& made, std::string& why);
    // Opens the device, silent until StartDevice; false with the reason.
    virtual bool OpenDevice(Deadline deadline, Format& granted, std::string& why) = 0;
    // Starts the device calling back, once the gate is open.
    virtual void StartDevice() = 0;
    // Stops and closes the device, the gate already closed; true when it
    // stays open and silent, Ready again at the next Open. `lost` when it
    // failed or its server went.
    virtual bool StopDevice(bool lost) = 0;
    // True once the device failed or its server went; on any thread.
    virtual bool DeviceLost() = 0;
    // Why the device was lost, in the server's or device's own words, once
    // DeviceLost is true; on the game's thread. Empty when it has no words
    // for it, and Why then tells what was seen.
    virtual std::string DeviceLostWhy() { return {}; }

    // The device's audio thread pulls through this.
    PullGate gate_;

private:
    // What a device call found, for Apply.
    struct Answer {
        threaded::Event event;
        Format granted;
        std::string why;
    };
    void Apply(threaded::Event event);
    void Begin(threaded::Action action);
    Answer Call(threaded::Action action);
    void Post(std::function<void()> job);
    void Work();
    static Deadline AnswerBy() {
        return std::chrono::steady_clock::now() + std::chrono::microseconds(kAnswerUs);
    }

    const char* const name_;
    mutable std::mutex m_;
    std::condition_variable wake_;  // the output's thread has work
    std::condition_variable idle_;  // no job is left
    std::deque<std::function<void()>> jobs_;
    std::thread worker_;
    bool quit_ = false;
    int pending_ = 0;  // jobs queued or under way
    // Under m_.
    threaded::State state_ = threaded::State::Fresh;
    Format format_;
    std::string why_;
};

}  // namespace plat
