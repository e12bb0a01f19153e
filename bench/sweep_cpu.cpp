// SPDX-License-Identifier: GPL-2.0-or-later
// sweep_cpu.cpp - what the prize screen's sweep of tones costs on the real
// back end (run under an X server with a sound server, e.g. Xvfb and a
// PulseAudio null sink): the game's start-up, then the prize screen at once,
// and the CPU time of the whole process (every thread: the game's, SDL's
// audio thread, the sound client's) against the wall time over the sweep's
// first seconds, once the first tones have settled, and the wakes a second
// (the threads' voluntary context switches) while its tones hold. Prints
// its figures.
// Takes the game's options (--scaling=MODE, --window, ...).
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "forwarding_backend.h"
#include "platform/backends/core/host.h"
#include "platform/graphics/graph.h"
#include "platform/hub/command_line.h"
#include "platform/hub/hub.h"
#include "screens.h"
#include "sound/fm_sound.h"

namespace {

constexpr auto kSettle = std::chrono::seconds(3);
constexpr auto kMeasure = std::chrono::seconds(20);

struct Usage {
    uint64_t cpu_us;  // user and system time of every thread
    uint64_t wakes;   // voluntary context switches of every thread
};

Usage Used() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto us = [](const timeval& t) { return static_cast<uint64_t>(t.tv_sec) * 1000000u + t.tv_usec; };
    return {us(u.ru_utime) + us(u.ru_stime), static_cast<uint64_t>(u.ru_nvcsw)};
}

}  // namespace

int main(int argc, char** argv) {
    const plat::CommandLine options = plat::ParseCommandLine(argc, argv);
    if (options.action != plat::CommandLine::Action::Run) {
        std::fputs(options.error.c_str(), stderr);
        return 2;
    }
    plat::Backend& host =
        plat::HostBackend({.window = options.window, .scale = options.scale, .scaling = options.scaling});
    plat::Start(host);
    FmInit();
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    std::thread([] {
        std::this_thread::sleep_for(kSettle);
        Usage u0 = Used();
        uint64_t wall0 = SteadyMicros();
        std::this_thread::sleep_for(kMeasure);
        Usage u = Used();
        double wall = static_cast<double>(SteadyMicros() - wall0);
        std::printf("prize sweep: %.2f %% of a core over %.0f s\n",
                    100.0 * static_cast<double>(u.cpu_us - u0.cpu_us) / wall, wall / 1e6);
        // Each of the sweep's tones holds for 2.5 s, the game waiting, so
        // nearly every wake is the sound's own.
        std::printf("prize sweep: %.1f wakes a second while a tone holds\n",
                    static_cast<double>(u.wakes - u0.wakes) * 1e6 / wall);
        std::fflush(stdout);
        std::raise(SIGTERM);  // the back end ends the program at its next poll
    }).detach();
    ShowPrize();
}
