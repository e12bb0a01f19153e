// SPDX-License-Identifier: GPL-2.0-or-later
// threaded_output_test.cpp - an output whose device calls hang: the calls
// the game's thread makes return at once whatever the device is doing, an
// output readied ahead is ready at the very open, and what a hung open
// brings is closed once it comes; a loss is told with its reason.
#include "platform/outputs/threaded_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Phase = plat::Output::Phase;

// A device whose open waits until the test lets it go.
class HeldDevice final : public plat::ThreadedOutput {
public:
    explicit HeldDevice(bool ready_ahead) : ThreadedOutput("held"), ready_ahead_(ready_ahead) {}
    ~HeldDevice() override {
        Let();
        Finish();
    }
    void Let() {
        std::lock_guard lock(m_);
        held_ = false;
        go_.notify_all();
    }
    std::atomic<int> opens{0}, starts{0}, stops{0};

protected:
    bool ReadyAhead(Deadline, Format& granted, bool& made, std::string&) override {
        made = ready_ahead_;
        granted = {48000, 256};
        return true;
    }
    bool OpenDevice(Deadline, Format& granted, std::string&) override {
        std::unique_lock lock(m_);
        go_.wait(lock, [this] { return !held_; });
        ++opens;
        granted = {44100, 512};
        return true;
    }
    void StartDevice() override { ++starts; }
    bool StopDevice(bool) override {
        ++stops;
        return ready_ahead_;
    }
    bool DeviceLost() override { return false; }

private:
    const bool ready_ahead_;
    std::mutex m_;
    std::condition_variable go_;
    bool held_ = true;
};

// Polls until the output leaves `phase`, for at most a few seconds.
Phase PollPast(plat::Output& out, Phase phase) {
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
        Phase now = out.Poll();
        if (now != phase) return now;
        std::this_thread::sleep_for(1ms);
    }
    return phase;
}

TEST(ThreadedOutput, AHungOpenWaitsOnNoCallAndIsClosedOnceItComes) {
    HeldDevice out(false);
    // The device's open hangs until Let: a call that waited on it would
    // never return.
    out.Open();
    EXPECT_EQ(out.Poll(), Phase::Busy);
    out.Close();
    out.Open();
    out.Close();
    EXPECT_EQ(out.opens, 0);
    out.Let();
    EXPECT_EQ(PollPast(out, Phase::Busy), Phase::Idle);
    EXPECT_EQ(out.opens, 1) << "one open for the two asked while it hung";
    EXPECT_EQ(out.stops, 1) << "what the open brought is closed";
    EXPECT_EQ(out.starts, 0);
    // Let go, the device opens and runs as asked.
    out.Open();
    ASSERT_EQ(PollPast(out, Phase::Busy), Phase::Ready);
    EXPECT_EQ(out.Granted().rate, 44100u);
    EXPECT_EQ(out.Granted().frames, 512u);
    out.Run();
    EXPECT_EQ(out.Poll(), Phase::Running);
    out.Close();
    EXPECT_TRUE(out.Finish());
    EXPECT_EQ(out.starts, 1);
    EXPECT_EQ(out.stops, 2);
}

TEST(ThreadedOutput, AnOutputReadiedAheadIsReadyAtTheOpen) {
    HeldDevice out(true);
    out.Prepare();
    ASSERT_EQ(PollPast(out, Phase::Busy), Phase::Idle);
    for (int run = 0; run < 2; ++run) {
        out.Open();
        EXPECT_EQ(out.Poll(), Phase::Ready) << "run " << run;
        EXPECT_EQ(out.Granted().frames, 256u);
        out.Run();
        out.Close();
        // Quieted, not closed: the next open is ready at once again.
        EXPECT_EQ(PollPast(out, Phase::Busy), Phase::Idle);
    }
    EXPECT_EQ(out.opens, 0) << "never opened afresh";
}

// A device that opens at once, or fails its first open when told to, and
// is lost when the test says so, with the reason given.
class LosingDevice final : public plat::ThreadedOutput {
public:
    LosingDevice(bool fail_first, std::string reason)
        : ThreadedOutput("losing"), fail_first_(fail_first), reason_(std::move(reason)) {}
    ~LosingDevice() override { Finish(); }
    std::atomic<bool> lost{false};

protected:
    bool OpenDevice(Deadline, Format& granted, std::string& why) override {
        if (fail_first_.exchange(false)) {
            why = "no such sink";
            return false;
        }
        granted = {48000, 256};
        return true;
    }
    void StartDevice() override {}
    bool StopDevice(bool) override { return false; }
    bool DeviceLost() override { return lost.load(); }
    std::string DeviceLostWhy() override { return reason_; }

private:
    std::atomic<bool> fail_first_;
    const std::string reason_;
};

TEST(ThreadedOutput, ALossIsToldWithTheDevicesReasonOrAWordForIt) {
    struct Case {
        bool fail_first;
        std::string reason, told;
    };
    const Case cases[] = {
        {false, "the stream failed: Entity killed", "the stream failed: Entity killed"},
        // The reason of an earlier failed open is not the loss's.
        {true, "the connection failed: Connection terminated",
         "the connection failed: Connection terminated"},
        {false, "", "the device stopped"},
        {true, "", "the device stopped"},
    };
    for (const Case& c : cases) {
        LosingDevice out(c.fail_first, c.reason);
        if (c.fail_first) {
            out.Open();
            ASSERT_EQ(PollPast(out, Phase::Busy), Phase::Failed);
            EXPECT_EQ(out.Why(), "no such sink");
            out.Close();
        }
        out.Open();
        ASSERT_EQ(PollPast(out, Phase::Busy), Phase::Ready) << c.reason;
        out.Run();
        EXPECT_FALSE(out.Lost());
        out.lost = true;
        EXPECT_TRUE(out.Lost());
        EXPECT_EQ(out.Why(), c.told);
        out.Close();
    }
}

}  // namespace
