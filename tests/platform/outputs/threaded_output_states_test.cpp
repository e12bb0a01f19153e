// SPDX-License-Identifier: GPL-2.0-or-later
// threaded_output_states_test.cpp - the threaded output's transition
// function, a table of (state, event) against the state and device call it
// leads to (every pair it leaves out leaving the state as it is), without
// threads or clocks; and an open asked for again while the open abandoned
// before it still hangs, which that open then serves.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/outputs/threaded_output.h"
#include "state_table.h"

namespace {

using plat::ThreadedOutput;
using S = plat::threaded::State;
using E = plat::threaded::Event;
using A = plat::threaded::Action;
using plat::threaded::NameOf;
using Phase = plat::Output::Phase;

const table::Row<S, E, A> kRows[] = {
    // Readied ahead once, before anything was opened.
    {S::Fresh, E::Prepare, S::Readying, A::ReadyAhead},
    {S::Closed, E::Prepare, S::Closed, A::None},
    {S::Corked, E::Prepare, S::Corked, A::None},
    {S::Readying, E::Readied, S::Closed, A::None},
    {S::Readying, E::ReadiedOpen, S::Corked, A::None},
    {S::Readying, E::ReadiedOpenLost, S::Corked, A::None},
    {S::Readying, E::NotThere, S::Down, A::None},
    {S::Readying, E::Close, S::Readying, A::None},
    {S::Readying, E::Run, S::Readying, A::None},
    // An open asked for while readying waits for it.
    {S::Readying, E::Open, S::ReadyingForOpen, A::None},
    {S::ReadyingForOpen, E::ReadiedOpen, S::Open, A::None},
    {S::ReadyingForOpen, E::ReadiedOpenLost, S::Opening, A::Reopen},
    {S::ReadyingForOpen, E::Readied, S::Opening, A::OpenDevice},
    {S::ReadyingForOpen, E::NotThere, S::Failed, A::None},
    {S::ReadyingForOpen, E::Close, S::Readying, A::None},
    // Opened from rest, a failure's too; a corked device is open at once.
    {S::Fresh, E::Open, S::Opening, A::OpenDevice},
    {S::Closed, E::Open, S::Opening, A::OpenDevice},
    {S::Down, E::Open, S::Opening, A::OpenDevice},
    {S::Down, E::OpenLost, S::Opening, A::OpenDevice},
    {S::Corked, E::Open, S::Open, A::None},
    {S::Corked, E::OpenLost, S::Opening, A::Reopen},
    // Elsewhere an open of a device lost while corked is an open.
    {S::Fresh, E::OpenLost, S::Opening, A::OpenDevice},
    {S::Closed, E::OpenLost, S::Opening, A::OpenDevice},
    {S::Readying, E::OpenLost, S::ReadyingForOpen, A::None},
    {S::Abandoning, E::OpenLost, S::Opening, A::None},
    {S::Stopping, E::OpenLost, S::Reopening, A::None},
    {S::Opening, E::Opened, S::Open, A::None},
    {S::Opening, E::OpenFailed, S::Failed, A::None},
    {S::Opening, E::Open, S::Opening, A::None},
    {S::Opening, E::Run, S::Opening, A::None},
    // An open given up while under way: what it brings is closed.
    {S::Opening, E::Close, S::Abandoning, A::None},
    {S::Abandoning, E::Opened, S::Stopping, A::Stop},
    {S::Abandoning, E::OpenFailed, S::Down, A::None},
    {S::Abandoning, E::Open, S::Opening, A::None},
    {S::Abandoning, E::Close, S::Abandoning, A::None},
    // Run only once open; a stop from any open state.
    {S::Open, E::Run, S::Running, A::Start},
    {S::Open, E::Open, S::Open, A::None},
    {S::Corked, E::Run, S::Corked, A::None},
    {S::Closed, E::Run, S::Closed, A::None},
    {S::Running, E::Run, S::Running, A::None},
    {S::Running, E::Open, S::Running, A::None},
    {S::Running, E::Close, S::Stopping, A::Stop},
    {S::Open, E::Close, S::Stopping, A::Stop},
    {S::Corked, E::Close, S::Stopping, A::Stop},
    {S::Failed, E::Close, S::Down, A::None},
    {S::Failed, E::Open, S::Failed, A::None},
    {S::Failed, E::Run, S::Failed, A::None},
    {S::Closed, E::Close, S::Closed, A::None},
    {S::Down, E::Close, S::Down, A::None},
    // A stop keeps the device quiet or closes it.
    {S::Stopping, E::Stopped, S::Closed, A::None},
    {S::Stopping, E::StoppedKept, S::Corked, A::None},
    {S::Stopping, E::StoppedKeptLost, S::Corked, A::None},
    {S::Stopping, E::Close, S::Stopping, A::None},
    {S::Stopping, E::Run, S::Stopping, A::None},
    // An open asked for while stopping follows the stop.
    {S::Stopping, E::Open, S::Reopening, A::None},
    {S::Reopening, E::StoppedKept, S::Open, A::None},
    {S::Reopening, E::StoppedKeptLost, S::Opening, A::Reopen},
    {S::Reopening, E::Stopped, S::Opening, A::OpenDevice},
    {S::Reopening, E::Close, S::Stopping, A::None},
    {S::Reopening, E::Open, S::Reopening, A::None},
};

TEST(ThreadedOutputState, EachEventLeadsWhereTheTableSays) {
    table::ExpectEachRow(kRows, plat::threaded::Next);
}

TEST(ThreadedOutputState, EveryOtherEventLeavesTheStateAsItIs) {
    table::ExpectTheRestStay(kRows, plat::threaded::Next, S::Reopening, E::StoppedKeptLost);
}

TEST(ThreadedOutputState, EachStateTellsItsPhase) {
    const struct {
        S state;
        Phase phase;
    } cases[] = {
        {S::Fresh, Phase::Idle},           {S::Closed, Phase::Idle},    {S::Corked, Phase::Idle},
        {S::Down, Phase::Failed},          {S::Failed, Phase::Failed},  {S::Readying, Phase::Busy},
        {S::ReadyingForOpen, Phase::Busy}, {S::Opening, Phase::Busy},   {S::Abandoning, Phase::Busy},
        {S::Stopping, Phase::Busy},        {S::Reopening, Phase::Busy}, {S::Open, Phase::Ready},
        {S::Running, Phase::Running},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::threaded::PhaseOf(c.state), c.phase) << NameOf(c.state);
}

// A device whose open waits until the test lets it go, and whose stop closes it.
class HeldOpen final : public ThreadedOutput {
public:
    HeldOpen() : ThreadedOutput("held") {}
    ~HeldOpen() override {
        Let();
        Finish();
    }
    void Let() {
        std::lock_guard lock(m_);
        held_ = false;
        go_.notify_all();
    }
    int opens = 0, stops = 0;  // on the output's thread, read once it is idle

protected:
    bool OpenDevice(Deadline, Format& granted, std::string&) override {
        std::unique_lock lock(m_);
        go_.wait(lock, [this] { return !held_; });
        ++opens;
        granted = {48000, 256};
        return true;
    }
    void StartDevice() override {}
    bool StopDevice(bool) override {
        ++stops;
        return false;
    }
    bool DeviceLost() override { return false; }

private:
    std::mutex m_;
    std::condition_variable go_;
    bool held_ = true;
};

// The hub gives up an open that hangs and asks again at its next try: the
// open under way is that try's, and comes Ready, rather than being closed
// under it.
TEST(ThreadedOutput, AnOpenAskedAgainWhileTheGivenUpOneHangsIsReady) {
    using namespace std::chrono_literals;
    HeldOpen out;
    out.Open();
    out.Close();
    out.Open();
    EXPECT_EQ(out.Poll(), Phase::Busy);
    out.Let();
    Phase phase = Phase::Busy;
    for (auto end = std::chrono::steady_clock::now() + 5s;
         phase == Phase::Busy && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(1ms))
        phase = out.Poll();
    EXPECT_EQ(phase, Phase::Ready);
    out.Close();
    EXPECT_TRUE(out.Finish());
    EXPECT_EQ(out.opens, 1);
    EXPECT_EQ(out.stops, 1);
}

}  // namespace
