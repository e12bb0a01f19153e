// SPDX-License-Identifier: GPL-2.0-or-later
// quit_signals.cpp - the quit signals' handler, the wake descriptor and the
// watcher thread that ends the process when the game's thread does not.
#include "platform/backends/core/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace plat::backends {
namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The exit code of a quit signal's end: that of the window's close.
constexpr int kQuitExitCode = 0;
// How long the game's thread has to act on a quit signal in the usual way
// (its screen closed, then the exit) before the watcher ends the process
// itself: a call that waits on a display that does not answer (stopped, or
// never speaking) must not hold the end.
constexpr std::chrono::milliseconds kQuitGrace{1000};

std::atomic<bool> g_quit_signal{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set by a signal handler");
// The handler writes a byte into each: the game's thread polls the first
// (which nobody reads, so that it stays readable), the watcher thread reads
// the second.
int g_wake_pipe[2] = {-1, -1};
int g_watch_pipe[2] = {-1, -1};
void (*g_wake)() = nullptr;

extern "C" void OnQuitSignal(int) {
    int saved = errno;
    g_quit_signal.store(true);
    char byte = 1;
    // A full pipe already holds a byte of an earlier signal.
    (void)!write(g_wake_pipe[1], &byte, 1);
    (void)!write(g_watch_pipe[1], &byte, 1);
    errno = saved;
}

// Blocked in read() until a quit signal comes; then has the game's thread
// woken and, unless that thread has ended the process within the grace,
// ends it. It waits on no lock and writes nothing, so that nothing the
// game's thread holds can hold it.
void WatchSignals() {
    char byte;
    while (read(g_watch_pipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    auto deadline = std::chrono::steady_clock::now() + kQuitGrace;
    if (g_wake) {
        try {
            // On a thread of its own: a wake that goes through the display
            // (an event pushed to SDL's queue) may wait on it.
            std::thread(g_wake).detach();
        } catch (const std::system_error&) {
            std::_Exit(kQuitExitCode);  // no thread to wake the game with
        }
    }
    std::this_thread::sleep_until(deadline);
    std::_Exit(kQuitExitCode);
}

}  // namespace

void CatchQuitSignals(void (*wake)()) {
    g_wake = wake;
    if (pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (pipe2(g_watch_pipe, O_CLOEXEC) != 0) return;
    fcntl(g_watch_pipe[1], F_SETFL, O_NONBLOCK);
    std::thread(WatchSignals).detach();
    struct sigaction sa = {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    for (int sig : kQuitSignals) sigaction(sig, &sa, nullptr);
}

bool QuitSignalled() { return g_quit_signal.load(); }

int QuitWakeFd() { return g_wake_pipe[0]; }

}  // namespace plat::backends
