// SPDX-License-Identifier: GPL-2.0-or-later
// quit_signals_test.cpp - the quit signals' end (backends/core/quit_signals.h),
// each case in a child process of its own: the flag, the wake descriptor and
// the wake call, and the watcher's end after the grace when the game's thread
// does not act.
#include "platform/backends/core/quit_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using plat::backends::CatchQuitSignals;
using plat::backends::QuitSignalled;
using plat::backends::QuitWakeFd;

std::atomic<bool> g_woken{false};
void Wake() { g_woken.store(true); }

bool Readable(int fd, int timeout_ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeout_ms) == 1 && (p.revents & POLLIN);
}

// Exits 3 when every check holds, else with the number of the first that fails.
[[noreturn]] void SignalIsSeen(int sig) {
    CatchQuitSignals(Wake);
    int fd = QuitWakeFd();
    if (fd < 0 || QuitSignalled() || Readable(fd, 0)) std::_Exit(10);
    std::raise(sig);
    if (!QuitSignalled()) std::_Exit(11);
    // Readable for good: every wait that polls it returns at once.
    if (!Readable(fd, 500) || !Readable(fd, 0)) std::_Exit(12);
    for (int i = 0; i < 50 && !g_woken.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::_Exit(g_woken.load() ? 3 : 13);
}

TEST(QuitSignals, EachSetsTheFlagWakesTheDescriptorAndCallsTheWake) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        EXPECT_EXIT(SignalIsSeen(sig), testing::ExitedWithCode(3), "");
    }
}

// The game's thread never acts on the signal (a display that does not
// answer): it still runs half a second on, and the watcher ends the process
// with the window close's exit code.
[[noreturn]] void SignalNotActedOn() {
    CatchQuitSignals();
    std::raise(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::fputs("still running\n", stderr);
    for (;;) pause();
}

TEST(QuitSignals, EndTheProcessWithExitCodeZeroAfterTheGrace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(SignalNotActedOn(), testing::ExitedWithCode(0), "still running");
    // A bound that shows a watcher that never ends it, not a timing.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
