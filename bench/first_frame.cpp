// SPDX-License-Identifier: GPL-2.0-or-later
// first_frame.cpp - how long a program takes from its start to its first
// picture on the screen, timed from outside: it watches the X server's root
// window through the Damage extension, starts the program, and at each
// change of the screen reads one pixel of it, until that pixel shows the
// colour asked for. It then prints the time since the start, ends the
// program with SIGTERM and waits for it.
// Usage: first_frame X Y RRGGBB COMMAND [ARGS...]   (under DISPLAY)
// Prints "first frame: MS ms (N screen changes)"; exit code 1 when the pixel
// does not show the colour within 10 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr auto kGiveUp = std::chrono::seconds(10);
constexpr auto kEndWait = std::chrono::seconds(2);

// The few calls of libXdamage, opened at run time: its development files
// are not among the build's packages, its library comes with the X client
// libraries.
using Damage = XID;
constexpr int kReportNonEmpty = 3;  // XDamageReportNonEmpty
struct DamageLib {
    Bool (*query)(Display*, int*, int*) = nullptr;
    Damage (*create)(Display*, Drawable, int) = nullptr;
    void (*subtract)(Display*, Damage, XID, XID) = nullptr;
};

bool OpenDamage(DamageLib& lib) {
    void* so = dlopen("libXdamage.so.1", RTLD_NOW);
    if (!so) return false;
    lib.query = reinterpret_cast<decltype(lib.query)>(dlsym(so, "XDamageQueryExtension"));
    lib.create = reinterpret_cast<decltype(lib.create)>(dlsym(so, "XDamageCreate"));
    lib.subtract = reinterpret_cast<decltype(lib.subtract)>(dlsym(so, "XDamageSubtract"));
    return lib.query && lib.create && lib.subtract;
}

unsigned long Pixel(Display* d, Window root, int x, int y) {
    XImage* image = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFFul;
    XDestroyImage(image);
    return p;
}

// Ends the program: SIGTERM, then SIGKILL after kEndWait.
void End(pid_t pid) {
    kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + kEndWait;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        usleep(5000);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: first_frame X Y RRGGBB COMMAND [ARGS...]\n");
        return 2;
    }
    int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    unsigned long want = std::strtoul(argv[3], nullptr, 16);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "first_frame: no display\n");
        return 2;
    }
    DamageLib damage;
    int event_base = 0, error_base = 0;
    if (!OpenDamage(damage) || !damage.query(d, &event_base, &error_base)) {
        std::fprintf(stderr, "first_frame: no Damage extension\n");
        return 2;
    }
    Window root = DefaultRootWindow(d);
    Damage watch = damage.create(d, root, kReportNonEmpty);
    XSync(d, False);
    if (Pixel(d, root, x, y) == want) {
        std::fprintf(stderr, "first_frame: the pixel shows %06lx before the start\n", want);
        return 2;
    }
    damage.subtract(d, watch, None, None);
    XSync(d, False);
    XEvent e;
    while (XPending(d)) XNextEvent(d, &e);

    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    int changes = 0;
    bool shown = false;
    auto give_up = start + kGiveUp;
    while (!shown && std::chrono::steady_clock::now() < give_up) {
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 50);
            if (!XPending(d)) continue;
        }
        XNextEvent(d, &e);
        if (e.type != event_base) continue;  // XDamageNotify
        ++changes;
        damage.subtract(d, watch, None, None);
        shown = Pixel(d, root, x, y) == want;
    }
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    End(pid);
    if (!shown) {
        std::printf("first frame: not shown within %lld s (%d screen changes)\n",
                    static_cast<long long>(kGiveUp.count()), changes);
        return 1;
    }
    std::printf("first frame: %.1f ms (%d screen changes)\n", ms, changes);
    return 0;
}
