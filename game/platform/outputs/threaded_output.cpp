// SPDX-License-Identifier: GPL-2.0-or-later
// threaded_output.cpp - the output's thread and its states: what is asked
// for and what a device call answers are each an event of the transition
// function Next, applied under a lock that no one holds across a device
// call. At most one device call that answers is under way at a time; what
// the game's thread asks for meanwhile is kept in the state, and the call's
// answer then begins the next call.
#include "platform/outputs/threaded_output.h"

#include <iterator>

#include "platform/audio/audio.h"
#include "platform/outputs/audio_log.h"

namespace plat::threaded {
namespace {

// Nothing open or under way, or a failure at rest.
Step AtRest(State state, Event event) {
    if (state == State::Fresh && event == Event::Prepare) return {State::Readying, Action::ReadyAhead};
    if (event == Event::Open) return {State::Opening, Action::OpenDevice};
    return {state, Action::None};
}

// Readying ahead: an open asked for meanwhile waits for the device to be there.
Step Readying(State state, Event event) {
    const bool asked = state == State::ReadyingForOpen;
    switch (event) {
    case Event::Open: return {State::ReadyingForOpen, Action::None};
    case Event::Close: return {State::Readying, Action::None};
    case Event::Readied:
        return asked ? Step{State::Opening, Action::OpenDevice} : Step{State::Closed, Action::None};
    case Event::ReadiedOpen: return {asked ? State::Open : State::Corked, Action::None};
    case Event::ReadiedOpenLost:
        return asked ? Step{State::Opening, Action::Reopen} : Step{State::Corked, Action::None};
    case Event::NotThere: return {asked ? State::Failed : State::Down, Action::None};
    default: return {state, Action::None};
    }
}

// An open under way: one asked for again while it is under way is that open.
Step Opening(State state, Event event) {
    const bool asked = state == State::Opening;
    switch (event) {
    case Event::Open: return {State::Opening, Action::None};
    case Event::Close: return {State::Abandoning, Action::None};
    // What an abandoned open brought is closed; one that failed left nothing open.
    case Event::Opened: return asked ? Step{State::Open, Action::None} : Step{State::Stopping, Action::Stop};
    case Event::OpenFailed: return {asked ? State::Failed : State::Down, Action::None};
    default: return {state, Action::None};
    }
}

// A stop under way: an open asked for meanwhile follows it, and takes what
// the stop kept open as it is, unless it was lost since.
Step Stopping(State state, Event event) {
    const bool asked = state == State::Reopening;
    switch (event) {
    case Event::Open: return {State::Reopening, Action::None};
    case Event::Close: return {State::Stopping, Action::None};
    case Event::Stopped:
        return asked ? Step{State::Opening, Action::OpenDevice} : Step{State::Closed, Action::None};
    case Event::StoppedKept: return {asked ? State::Open : State::Corked, Action::None};
    case Event::StoppedKeptLost:
        return asked ? Step{State::Opening, Action::Reopen} : Step{State::Corked, Action::None};
    default: return {state, Action::None};
    }
}

// Open or running, nothing under way.
Step Standing(State state, Event event) {
    switch (state) {
    case State::Corked:
        if (event == Event::Open) return {State::Open, Action::None};
        if (event == Event::OpenLost) return {State::Opening, Action::Reopen};
        break;
    case State::Open:
        if (event == Event::Run) return {State::Running, Action::Start};
        break;
    case State::Failed:
        if (event == Event::Close) return {State::Down, Action::None};
        return {state, Action::None};
    default: break;
    }
    if (event == Event::Close) return {State::Stopping, Action::Stop};
    return {state, Action::None};
}

template <size_t N>
const char* Named(const char* const (&names)[N], uint8_t i) {
    return i < N ? names[i] : "?";
}

}  // namespace

Step Next(State state, Event event) {
    // Only a corked device can have been lost before its open.
    if (event == Event::OpenLost && state != State::Corked) event = Event::Open;
    switch (state) {
    case State::Fresh:
    case State::Closed:
    case State::Down: return AtRest(state, event);
    case State::Readying:
    case State::ReadyingForOpen: return Readying(state, event);
    case State::Opening:
    case State::Abandoning: return Opening(state, event);
    case State::Stopping:
    case State::Reopening: return Stopping(state, event);
    default: return Standing(state, event);
    }
}

Output::Phase PhaseOf(State state) {
    using Phase = Output::Phase;
    switch (state) {
    case State::Fresh:
    case State::Closed:
    case State::Corked: return Phase::Idle;
    case State::Down:
    case State::Failed: return Phase::Failed;
    case State::Open: return Phase::Ready;
    case State::Running: return Phase::Running;
    default: return Phase::Busy;
    }
}

const char* NameOf(State state) {
    static const char* const kNames[] = {"Fresh",   "Closed",   "Down",       "Readying", "ReadyingForOpen",
                                         "Corked",  "Opening",  "Abandoning", "Open",     "Failed",
                                         "Running", "Stopping", "Reopening"};
    return Named(kNames, static_cast<uint8_t>(state));
}

const char* NameOf(Event event) {
    static const char* const kNames[] = {
        "Prepare",         "Open",     "OpenLost", "Run",        "Close",   "Readied",     "ReadiedOpen",
        "ReadiedOpenLost", "NotThere", "Opened",   "OpenFailed", "Stopped", "StoppedKept", "StoppedKeptLost"};
    return Named(kNames, static_cast<uint8_t>(event));
}

const char* NameOf(Action action) {
    static const char* const kNames[] = {"None", "ReadyAhead", "OpenDevice", "Reopen", "Start", "Stop"};
    return Named(kNames, static_cast<uint8_t>(action));
}

}  // namespace plat::threaded

namespace plat {

using threaded::Action;
using threaded::Event;
using threaded::State;

ThreadedOutput::~ThreadedOutput() { Finish(); }

void ThreadedOutput::Apply(Event event) {
    // Under m_.
    threaded::Step step = threaded::Next(state_, event);
    if (step.next != state_)
        audiolog::Note("%s: %s -> %s on %s", name_, threaded::NameOf(state_), threaded::NameOf(step.next),
                       threaded::NameOf(event));
    state_ = step.next;
    Begin(step.action);
}

void ThreadedOutput::Begin(Action action) {
    // Under m_.
    if (action == Action::None) return;
    if (action == Action::Start) {
        gate_.Open();
        Post([this] { StartDevice(); });
        return;
    }
    Post([this, action] {
        Answer answer = Call(action);
        std::lock_guard held(m_);
        if (answer.event == Event::ReadiedOpen || answer.event == Event::ReadiedOpenLost ||
            answer.event == Event::Opened)
            format_ = answer.granted;
        if (answer.event == Event::NotThere || answer.event == Event::OpenFailed) why_ = answer.why;
        Apply(answer.event);
    });
}

ThreadedOutput::Answer ThreadedOutput::Call(Action action) {
    // On the output's thread, no lock held.
    Answer a{Event::Opened, {}, {}};
    switch (action) {
    case Action::ReadyAhead: {
        // The audio path's tables are built here too, off the way to the first sound.
        audio::Prepare(kRate);
        bool made = false;
        bool there = ReadyAhead(AnswerBy(), a.granted, made, a.why);
        a.event = !there  ? Event::NotThere
                  : !made ? Event::Readied
                          : (DeviceLost() ? Event::ReadiedOpenLost : Event::ReadiedOpen);
        return a;
    }
    case Action::Reopen: StopDevice(true); [[fallthrough]];
    case Action::OpenDevice:
        a.event = OpenDevice(AnswerBy(), a.granted, a.why) ? Event::Opened : Event::OpenFailed;
        return a;
    default: {
        bool keep = StopDevice(DeviceLost());
        a.event = !keep ? Event::Stopped : (DeviceLost() ? Event::StoppedKeptLost : Event::StoppedKept);
        return a;
    }
    }
}

void ThreadedOutput::Post(std::function<void()> job) {
    // Under m_.
    ++pending_;
    jobs_.push_back(std::move(job));
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    wake_.notify_one();
}

void ThreadedOutput::Work() {
    std::unique_lock lock(m_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
        if (--pending_ == 0) idle_.notify_all();
    }
}

bool ThreadedOutput::ReadyAhead(Deadline, Format&, bool& made, std::string&) {
    made = false;
    return true;
}

void ThreadedOutput::Prepare() {
    std::lock_guard lock(m_);
    Apply(Event::Prepare);
}

void ThreadedOutput::Open() {
    std::lock_guard lock(m_);
    Apply(state_ == State::Corked && DeviceLost() ? Event::OpenLost : Event::Open);
}

Output::Phase ThreadedOutput::Poll() {
    std::lock_guard lock(m_);
    return threaded::PhaseOf(state_);
}

Output::Format ThreadedOutput::Granted() const {
    std::lock_guard lock(m_);
    return format_;
}

void ThreadedOutput::Run() {
    std::lock_guard lock(m_);
    Apply(Event::Run);
}

void ThreadedOutput::Close() {
    gate_.Close();
    std::lock_guard lock(m_);
    Apply(Event::Close);
}

bool ThreadedOutput::Lost() {
    {
        std::lock_guard held(m_);
        if (state_ != State::Running) return false;
    }
    if (!DeviceLost()) return false;
    // The loss's own reason, never an earlier open's, nor none at all.
    std::string why = DeviceLostWhy();
    if (why.empty()) why = "the device stopped";
    std::lock_guard held(m_);
    why_ = std::move(why);
    return true;
}

std::string ThreadedOutput::Why() const {
    std::lock_guard lock(m_);
    return why_;
}

bool ThreadedOutput::Finish() {
    std::unique_lock lock(m_);
    quit_ = true;
    wake_.notify_one();
    // A device call that hangs must not hold up the program's end: past the
    // time a device takes to close, the thread is left to the process's exit.
    bool done = idle_.wait_for(lock, kFinishTime, [this] { return pending_ == 0; });
    lock.unlock();
    if (!worker_.joinable()) return true;
    if (done) {
        worker_.join();
    } else {
        audiolog::Note("%s: still waiting on its device at the end", name_);
        worker_.detach();
    }
    return done;
}

}  // namespace plat
