// SPDX-License-Identifier: GPL-2.0-or-later
// threaded_output.h - an output whose device calls may wait (a sound server
// that is slow to answer, a driver that takes its time to start) and so are
// made one at a time on a thread of the output's own. The game's thread only
// posts work to that thread and reads where it stands; the pulls go through
// a gate that the game's thread opens and closes at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/outputs/output.h"
#include "platform/outputs/pull_gate.h"

namespace plat {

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
    int pending_ = 0;            // jobs queued or under way
    bool prepared_ = false;      // Prepare was asked for
    bool open_pending_ = false;  // an open is queued or under way
    bool stop_pending_ = false;  // a stop is queued or under way
    bool asked_ = false;         // the hub wants the output open
    bool running_ = false;
    bool opened_ = false;  // the device is open with format_
    bool failed_ = false;
    Format format_;
    std::string why_;
};

}  // namespace plat
