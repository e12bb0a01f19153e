// SPDX-License-Identifier: GPL-2.0-or-later
// startup_time.cpp - how long the real game takes from the start of its
// process to its first frames on the screen (run under an X server, e.g. Xvfb
// with a window manager). Run without arguments it notes the time and starts
// itself again as a new process; that child is the game on the SDL back end
// with each present time-stamped. After a few seconds at the title the child
// ends itself with SIGTERM, as a desktop would, and prints its figures.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "forwarding_backend.h"
#include "platform/backends/core/host.h"
#include "platform/hub/hub.h"
#include "sound/fm_sound.h"
#include "vantrel.h"

namespace {

// How long the child stays at the title before it ends itself.
constexpr auto kAtTitle = std::chrono::seconds(3);

struct Stamps {
    std::mutex m;
    uint64_t start = 0;  // the parent's clock just before it started the child
    uint64_t main = 0;   // the child's main() entered
    uint64_t host = 0;   // the back end made
    uint64_t asked = 0;  // graphics mode asked for the screen
    uint64_t open = 0;   // the screen opened
    uint64_t first = 0;  // the first present handed to the display server
    uint64_t last = 0;   // the last present before the end
    int presents = 0;
};
Stamps g_stamps;

double Ms(uint64_t t) { return t ? static_cast<double>(t - g_stamps.start) / 1000.0 : -1.0; }

// The child's peak resident memory, from /proc/self/status.
long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = -1;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> kb;
            break;
        }
        status.ignore(1 << 12, '\n');
    }
    return kb;
}

// The host back end, with the screen's opening and each present time-stamped.
class Timing final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    bool OpenScreen() override {
        {
            std::lock_guard<std::mutex> lock(g_stamps.m);
            g_stamps.asked = SteadyMicros();
        }
        bool ok = host_.OpenScreen();
        std::lock_guard<std::mutex> lock(g_stamps.m);
        g_stamps.open = SteadyMicros();
        return ok;
    }
    void Present(const plat::Frame& f) override {
        host_.Present(f);
        uint64_t now = SteadyMicros();
        std::lock_guard<std::mutex> lock(g_stamps.m);
        if (g_stamps.first == 0) g_stamps.first = now;
        g_stamps.last = now;
        ++g_stamps.presents;
    }
    [[noreturn]] void Exit(int code) override {
        {
            std::lock_guard<std::mutex> lock(g_stamps.m);
            std::printf(
                "start-up: main %.1f ms, back end made %.1f ms, screen asked %.1f ms, "
                "screen open %.1f ms, first frame presented %.1f ms, "
                "title complete %.1f ms (%d presents), VmHWM %ld kB\n",
                Ms(g_stamps.main), Ms(g_stamps.host), Ms(g_stamps.asked), Ms(g_stamps.open),
                Ms(g_stamps.first), Ms(g_stamps.last), g_stamps.presents, PeakKb());
            std::fflush(stdout);
        }
        ForwardingBackend::Exit(code);
    }
};

// The parent: starts the child with its own clock reading and waits for it.
int Parent(const char* self) {
    std::string start = std::to_string(SteadyMicros());
    pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        execl("/proc/self/exe", self, start.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Parent(argv[0]);
    g_stamps.start = std::strtoull(argv[1], nullptr, 10);
    g_stamps.main = SteadyMicros();
    plat::Backend& host = plat::HostBackend();
    g_stamps.host = SteadyMicros();
    static Timing timing(host);
    plat::Start(timing);
    std::thread([] {
        std::this_thread::sleep_for(kAtTitle);
        std::raise(SIGTERM);  // the back end ends the program at its next poll
    }).detach();
    FmInit();
    VantrelMain();
}
