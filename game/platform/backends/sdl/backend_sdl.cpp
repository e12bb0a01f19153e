// SPDX-License-Identifier: GPL-2.0-or-later
// backend_sdl.cpp - the SDL2 back end (Linux), on the shared host base of
// backends/core (host_base.h). It implements:
// - platform: a borderless full-screen window, or a window at a whole factor
//   as the settings ask, switched by Alt+Enter; the end on the window's close
//   and on SIGINT, SIGTERM and SIGHUP, within a second even while the X
//   server does not answer.
// - renderer: the kept picture scaled (whole or sharp) and letterboxed into
//   SDL's window surface, without a GPU.
// - input: keys as set-1 scan codes (keymap), the pointer and its buttons,
//   F12 and Print Screen saving into the XDG pictures folder (pictures_xdg).
// - clock: the steady clock; waits on SDL's events or a quit signal.
// - sound outputs: the Linux hosts' (sound_outputs.h).
#include "platform/backends/sdl/backend_sdl.h"

#include <SDL.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/backends/core/host.h"
#include "platform/backends/core/host_base.h"
#include "platform/backends/core/local_clock.h"
#include "platform/backends/core/quit_signals.h"
#include "platform/backends/sdl/keymap.h"
#include "platform/backends/sdl/pictures_xdg.h"
#include "platform/backends/sdl/sound_outputs.h"
#include "platform/backends/sdl/steady_clock.h"
#include "platform/hub/hub.h"

namespace plat::sdl {
namespace {

using backends::Layout;
using backends::Point;

// Below this much time left, a wait stops waiting for events and sleeps to
// the deadline, which an event wait in whole milliseconds would overshoot.
constexpr uint64_t kFineWaitUs = 2000;
// Longer waits than this (a day) are waits for input alone.
constexpr uint64_t kForeverUs = 86400ull * 1000000;
constexpr uint64_t kDefaultFrameUs = 16667;

void SleepUs(uint64_t us) {
    timespec ts{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
    nanosleep(&ts, nullptr);
}

// Events one drain handles at most: a flood that goes on arriving while they
// are handled is left to the next drain, so that the game's thread comes back
// to the game in between.
constexpr int kDrainEvents = 4096;

// How a quit signal wakes the game's thread: SDL's event wait by an event
// pushed into SDL's queue while SDL's video is up, any other wait through
// `woken`. The lock is never held across a call into SDL but that push:
// SDL's video is started and stopped outside it.
struct Waker {
    std::mutex m;
    std::condition_variable woken;
    bool sdl_events = false;  // SDL's event queue is up
};
Waker g_waker;

// Wakes the game's thread, on a thread of its own (quit_signals.h): the push
// wakes SDL's wait by a message to the window through the X server, which
// may not take it.
void WakeGame() {
    std::lock_guard lock(g_waker.m);
    g_waker.woken.notify_all();
    if (g_waker.sdl_events) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

// Sleeps until `deadline` (SteadyUs() time), or for ever when `forever`,
// unless a quit signal comes first.
void SleepUntilSignal(uint64_t deadline, bool forever) {
    std::unique_lock lock(g_waker.m);
    auto quit = [] { return backends::QuitSignalled(); };
    if (forever) {
        g_waker.woken.wait(lock, quit);
    } else {
        using namespace std::chrono;
        g_waker.woken.wait_until(lock, steady_clock::time_point(microseconds(deadline)), quit);
    }
}

// Where no session bus runs (no address given and no bus socket in the
// runtime folder), libdbus, which SDL's video opens for the screensaver and
// the input methods, would fork dbus-launch to start one, on the way to the
// first picture, and could leave its daemon behind. The address "disabled:"
// makes it give up at once, quietly. A bus that runs is left to SDL.
void NoBusAutolaunch() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        struct stat st = {};
        std::string bus = std::string(runtime) + "/bus";
        if (stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// Maps every page of `size` bytes at `p` in for writing, so that the first
// picture's drawing takes no page faults: in one call where the kernel has
// MADV_POPULATE_WRITE, else by touching a byte of each page, unchanged.
void FaultIn(void* p, size_t size) {
    long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) page = 4096;
    auto start = reinterpret_cast<uintptr_t>(p) & ~static_cast<uintptr_t>(page - 1);
    size_t length = reinterpret_cast<uintptr_t>(p) + size - start;
    if (madvise(reinterpret_cast<void*>(start), length, MADV_POPULATE_WRITE) == 0) return;
    auto* bytes = static_cast<volatile uint8_t*>(p);
    for (size_t i = 0; i < size; i += static_cast<size_t>(page)) bytes[i] = bytes[i];
}

// SDL's video subsystem, with the watcher told whether it may push events.
// Once a window has been shown it stays up to the process's end: an event
// that comes while SDL waits for events wakes the wait by a message to the
// window on a second connection of SDL's, and when that message reaches the
// X server after the window has gone, the error it earns would end the
// process with exit code 1 as that connection closes. Opening the display
// may wait for as long as the X server does not answer, so it is done outside
// the waker's lock, which the quit event's push takes only once SDL's queue
// is up.
bool StartVideo() {
    {
        std::lock_guard lock(g_waker.m);
        if (g_waker.sdl_events) return true;
    }
    bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    std::lock_guard lock(g_waker.m);
    g_waker.sdl_events = up;
    return up;
}

// A push under way ends before the queue is marked down, and none starts after.
void StopVideo() {
    {
        std::lock_guard lock(g_waker.m);
        g_waker.sdl_events = false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

class SdlBackend final : public backends::HostBase {
public:
    explicit SdlBackend(const HostSettings& settings);
    ~SdlBackend() override;
    uint64_t Now() override { return SteadyUs(); }
    void Pump() override;
    void WaitEvent(uint64_t deadline) override;
    bool OpenScreen() override;
    void CloseScreen() override;
    uint64_t FrameInterval() const override { return frame_us_; }
    bool HasPointer() override { return pointer_; }
    void WarpPointer(int x, int y) override;
    uint32_t TimeOfDay() override;
    void WriteOut(std::string_view text) override;

private:
    void ShowPicture() override;
    // Switches the window between full screen and a window of its own.
    void SwitchScreen() override;
    backends::PicturesFolder Pictures() override { return XdgPicturesFromEnvironment(); }
    // SDL's video is left to the process's end (see StartVideo).
    void CloseSound() override { CloseSoundOutputs(AudioOutputs()); }
    [[noreturn]] void EndProcess(int code) override;

    // SDL's video and the window, full screen or not as the settings ask.
    bool OpenWindow();
    void Handle(const SDL_Event& e);
    // Handles every pending event; true when there was one.
    bool Drain();
    void CheckSignals();
    void HandleKey(const SDL_KeyboardEvent& k);
    void Pointer(int wx, int wy);
    // Draws the kept picture into the window; `whole` also repaints the letterbox.
    void Repaint(bool whole);
    // Scales the kept picture into the window surface where it is placed.
    void DrawPicture(SDL_Surface* s);
    // Asks for the full-screen state once the first picture is up.
    void TakePendingFullscreen();
    // Faults the new window surface in on a thread of its own while the game
    // draws its first picture; EndFaultIn waits for it, before anything
    // draws into that surface or SDL may free it.
    void StartFaultIn();
    void EndFaultIn();
    void UpdateGrab();
    SDL_Point WindowedSize() const;

    const HostSettings settings_;
    SDL_Window* window_ = nullptr;
    bool fullscreen_ = true;
    bool fullscreen_pending_ = false;  // full-screen state still to be asked for
    bool presented_ = false;           // the window has shown a picture
    std::string no_surface_;           // why a window that opened cannot be drawn into
    std::thread fault_in_;
    bool pointer_ = false;
    backends::PauseLatch pause_;
    uint64_t frame_us_ = kDefaultFrameUs;
};

SdlBackend::SdlBackend(const HostSettings& settings) : HostBase(settings.scaling), settings_(settings) {
    // The program ends itself on the quit signals (quit_signals.h): SDL's
    // own handlers would queue a quit event only at the next pump, which a
    // wait for input does not come to.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    backends::CatchQuitSignals(WakeGame);
    NoBusAutolaunch();
    // A plain shared-memory window surface: scaling a 16-colour picture needs
    // no GPU, and the OpenGL path would load a software rasteriser costing
    // tens of megabytes and far more CPU under a virtual X server.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // No mouse capture of SDL's own while a button is held: the X server
    // already sends the window the release of a press made in it, wherever
    // the pointer has gone meanwhile (the press's implicit grab), and SDL's
    // capture grabs the pointer and waits for the X server's answer at every
    // press and release, which a flood of clicks outruns: the events that
    // come meanwhile pile up in Xlib's queue without bound. Full screen, the
    // window's own grab confines the pointer, press or not.
    SDL_SetHintWithPriority(SDL_HINT_MOUSE_AUTO_CAPTURE, "0", SDL_HINT_OVERRIDE);
    // Clicking on another screen must not hide the game.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The game can rest on a screen forever: let the desktop blank it as usual.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Keys are read as scan codes and no text is ever asked for, so the
    // input method's compose table goes unused; Xlib would still parse the
    // locale's whole table (thousands of lines) as the screen opens, on the
    // way to the first picture. An empty table is read at once.
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    // The window's class (and app_id, should SDL's own Wayland driver be
    // asked for) is the desktop entry's id, so that the desktop puts the
    // entry's name and icon on it.
    setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 1);
    SetOutputs(SoundOutputs());
}

SdlBackend::~SdlBackend() { EndFaultIn(); }

uint32_t SdlBackend::TimeOfDay() { return backends::LocalTimeOfDay(); }

void Write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

void SdlBackend::WriteOut(std::string_view text) { Write(stdout, text); }

void SdlBackend::EndProcess(int code) {
    std::fflush(stdout);
    std::_Exit(code);
}

void SdlBackend::CheckSignals() {
    if (backends::QuitSignalled()) HostQuit();
}

SDL_Point SdlBackend::WindowedSize() const {
    SDL_Rect usable{0, 0, kWidth, kHeight};
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    SDL_GetDisplayUsableBounds(std::max(display, 0), &usable);
    int factor = backends::WindowFactor(settings_.scale, usable.w, usable.h);
    return {kWidth * factor, kHeight * factor};
}

// True when SDL has a video driver of one of the comma-separated `names`
// (compared as SDL compares them, ignoring case).
bool HasVideoDriver(std::string_view names) {
    while (!names.empty()) {
        std::string name(names.substr(0, names.find(',')));
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            const char* driver = SDL_GetVideoDriver(i);
            if (driver && !name.empty() && SDL_strcasecmp(driver, name.c_str()) == 0) return true;
        }
        names.remove_prefix(std::min(names.size(), name.size() + 1));
    }
    return false;
}

// The line on standard error when no screen opens: a video driver asked for
// that SDL does not have, else the displays that were named and could not be
// opened (with the driver asked for, if one was), or that none is named. The
// graphics layer's own line follows at the game's first drawing.
std::string NoDisplayLine() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::string asked = driver ? driver : "";
    if (!asked.empty() && !HasVideoDriver(asked))
        return "vantrel: no video driver '" + asked + "' (SDL_VIDEODRIVER)\n";
    std::string named;
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(var);
        if (value == nullptr || *value == '\0') continue;
        named += (named.empty() ? "'" : " or '") + std::string(value) + "' (" + var + ")";
    }
    if (named.empty()) return "vantrel: no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n";
    if (!asked.empty()) named += " with video driver '" + asked + "' (SDL_VIDEODRIVER)";
    return "vantrel: cannot open display " + named + "\n";
}

// True for SDL's video drivers that show nothing and have no pointer.
bool IsVirtualDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool SdlBackend::OpenWindow() {
    if (!StartVideo()) return false;
    // SDL falls back to a virtual driver when there is no display at all;
    // that is no screen for a player, unless one was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (IsVirtualDriver(driver) && !(asked && std::strstr(asked, driver))) {
        StopVideo();
        return false;
    }
    // Full screen, the window opens borderless over the whole desktop and
    // takes the window manager's full-screen state only after its first
    // picture: asking for that state at creation makes SDL wait for the
    // window manager's answer before anything can be shown.
    // SDL's Wayland driver (SDL 3's, under sdl2-compat) has no window
    // surface in memory of its own: there the picture goes through OpenGL.
    if (SDL_strcasecmp(driver, "wayland") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    fullscreen_ = !settings_.window;
    if (fullscreen_) {
        SDL_Rect desk{0, 0, kWidth, kHeight};
        SDL_GetDisplayBounds(0, &desk);
        window_ = SDL_CreateWindow("Vantrel", desk.x, desk.y, desk.w, desk.h,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE);
    } else {
        SDL_Point size = WindowedSize();
        window_ = SDL_CreateWindow("Vantrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                   SDL_WINDOW_RESIZABLE);
    }
    if (!window_) {
        StopVideo();
        return false;
    }
    // A window with nothing to draw into would stay blank for the whole run.
    if (!SDL_GetWindowSurface(window_)) {
        no_surface_ = std::string("vantrel: SDL's video driver '") + driver +
                      "' gives the window no surface to draw into: " + SDL_GetError() + "\n";
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        StopVideo();
        return false;
    }
    return true;
}

bool SdlBackend::OpenScreen() {
    if (window_) return true;
    if (!OpenWindow()) {
        Write(stderr, no_surface_.empty() ? NoDisplayLine() : no_surface_);
        return false;
    }
    fullscreen_pending_ = fullscreen_;
    pointer_ = !IsVirtualDriver(SDL_GetCurrentVideoDriver());
    SDL_DisplayMode mode{};
    frame_us_ = kDefaultFrameUs;
    if (SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(window_), 0), &mode) == 0 &&
        mode.refresh_rate > 0)
        frame_us_ = 1000000u / static_cast<unsigned>(mode.refresh_rate);
    SDL_ShowCursor(SDL_DISABLE);
    // Keys are read as raw scan codes; no input method should compose text from them.
    SDL_StopTextInput();
    UpdateGrab();
    // Nothing is drawn before the game's first present: that present is the
    // window's first picture, drawn whole (ShowPicture).
    Picture().Clear();
    StartFaultIn();
    return true;
}

void SdlBackend::StartFaultIn() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || !s->pixels) return;
    void* pixels = s->pixels;
    size_t size = static_cast<size_t>(s->h) * static_cast<size_t>(s->pitch);
    try {
        fault_in_ = std::thread(FaultIn, pixels, size);
    } catch (const std::system_error&) {
        // No thread: the first drawing faults the pages in itself.
    }
}

void SdlBackend::EndFaultIn() {
    if (fault_in_.joinable()) fault_in_.join();
}

void SdlBackend::CloseScreen() {
    if (!window_) return;
    EndFaultIn();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    presented_ = false;
    Picture().Unfit();
}

void SdlBackend::UpdateGrab() {
    // Confined in full screen, so that a second monitor cannot steal the
    // pointer; free in a window, which the player must be able to move and
    // resize with it.
    SDL_SetWindowGrab(window_, fullscreen_ ? SDL_TRUE : SDL_FALSE);
}

void SdlBackend::SwitchScreen() {
    EndFaultIn();
    fullscreen_pending_ = false;
    if (fullscreen_) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_Point size = WindowedSize();
        SDL_SetWindowSize(window_, size.x, size.y);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    fullscreen_ = !fullscreen_;
    UpdateGrab();
    Repaint(true);
}

void SdlBackend::ShowPicture() {
    if (!window_) return;
    // The first picture is drawn whole, letterbox and all: nothing was before.
    Repaint(!presented_);
    presented_ = true;
}

void SdlBackend::TakePendingFullscreen() {
    if (!fullscreen_pending_ || !presented_ || !window_) return;
    fullscreen_pending_ = false;
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    Repaint(true);
}

void SdlBackend::Repaint(bool whole) {
    if (!window_) return;
    EndFaultIn();
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
    if (Picture().Fit(s->w, s->h)) whole = true;
    const Layout& l = Picture().Placed();
    if (l.w == 0) return;
    if (whole) {
        // The letterbox alone: the picture covers the rest.
        const SDL_Rect bars[] = {{0, 0, s->w, l.y},
                                 {0, l.y + l.h, s->w, s->h - l.y - l.h},
                                 {0, l.y, l.x, l.h},
                                 {l.x + l.w, l.y, s->w - l.x - l.w, l.h}};
        SDL_FillRects(s, bars, 4, SDL_MapRGB(s->format, 0, 0, 0));
    }
    DrawPicture(s);
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_Rect r{l.x, l.y, l.w, l.h};
        SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }
}

void SdlBackend::DrawPicture(SDL_Surface* s) {
    const Layout& l = Picture().Placed();
    // Scales straight into the window when it takes 0xXXRRGGBB pixels, the
    // usual case; otherwise into a scratch picture that SDL converts.
    const SDL_PixelFormat* f = s->format;
    bool direct = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000u && f->Gmask == 0xFF00u && f->Bmask == 0xFFu;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    if (direct) {
        uint32_t* base =
            static_cast<uint32_t*>(s->pixels) + static_cast<ptrdiff_t>(l.y) * (s->pitch / 4) + l.x;
        Picture().Draw(base, s->pitch / 4);
    } else {
        const uint32_t* scaled = Picture().Scaled();
        auto* out = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(l.y) * s->pitch +
                    l.x * f->BytesPerPixel;
        SDL_ConvertPixels(l.w, l.h, SDL_PIXELFORMAT_ARGB8888, scaled, l.w * 4, f->format, out, s->pitch);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

void SdlBackend::Pointer(int wx, int wy) {
    Point p = Picture().ToSurface(wx, wy);
    HostPointer(p.x, p.y);
}

void SdlBackend::WarpPointer(int x, int y) {
    if (!window_) return;
    if (Picture().Placed().w == 0) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        Picture().Fit(w, h);
    }
    Point p = Picture().ToWindow(x, y);
    SDL_WarpMouseInWindow(window_, p.x, p.y);
}

void SdlBackend::HandleKey(const SDL_KeyboardEvent& k) {
    bool down = k.type == SDL_KEYDOWN;
    SDL_Scancode sc = k.keysym.scancode;
    if (TakeKey(KindOf(sc), down, k.repeat != 0, (k.keysym.mod & KMOD_ALT) != 0)) return;
    bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    if (sc == SDL_SCANCODE_PAUSE) ctrl = pause_.Ctrl(down, ctrl);
    ToSet1(sc, down, ctrl).SendTo(HostKey);
}

void SdlBackend::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: HostQuit();
    case SDL_KEYDOWN:
    case SDL_KEYUP: HandleKey(e.key); return;
    case SDL_MOUSEMOTION: Pointer(e.motion.x, e.motion.y); return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        Pointer(e.button.x, e.button.y);
        uint8_t bit;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: bit = 0; break;
        case SDL_BUTTON_RIGHT: bit = 1; break;
        case SDL_BUTTON_MIDDLE: bit = 2; break;
        default: return;
        }
        HostButton(bit, e.type == SDL_MOUSEBUTTONDOWN);
        return;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: HostQuit();
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            // Before the game's first present there is nothing to show: the
            // first present draws the window whole.
            if (presented_) Repaint(true);
            break;
        default: break;
        }
        return;
    default: return;
    }
}

// The first poll moves everything the X connection holds into SDL's own
// queue (which keeps at most 65,535 events), so that nothing piles up in
// Xlib's queue from one drain to the next. Moves in a row count for their
// last position alone; every other event is handled in its order, a quit
// signal between any two.
bool SdlBackend::Drain() {
    if (!window_) return false;
    SDL_Event e;
    bool any = false;
    bool moved = false;
    int mx = 0, my = 0;
    for (int n = 0; n < kDrainEvents && SDL_PollEvent(&e); ++n) {
        any = true;
        if (e.type == SDL_MOUSEMOTION) {
            moved = true;
            mx = e.motion.x;
            my = e.motion.y;
            continue;
        }
        if (moved) Pointer(mx, my);
        moved = false;
        CheckSignals();
        Handle(e);
    }
    if (moved) Pointer(mx, my);
    CheckSignals();
    return any;
}

void SdlBackend::Pump() {
    CheckSignals();
    Drain();
    CheckSignals();
}

void SdlBackend::WaitEvent(uint64_t deadline) {
    TakePendingFullscreen();
    for (;;) {
        CheckSignals();
        if (Drain()) return;
        uint64_t now = Now();
        if (now >= deadline) return;
        uint64_t left = deadline - now;
        if (left < kFineWaitUs) {
            SleepUs(left);
        } else if (window_) {
            // With no deadline, a wait for input alone; a quit signal ends
            // it with the quit event the watcher pushes.
            int ms = left > kForeverUs ? -1 : static_cast<int>((left - kFineWaitUs / 2) / 1000);
            // The event that ends the wait, then all that came with it.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, ms)) {
                Handle(e);
                Drain();
                return;
            }
        } else {
            SleepUntilSignal(deadline, left > kForeverUs);
        }
    }
}

}  // namespace

Backend& SdlHost(const HostSettings& settings) {
    static SdlBackend backend(settings);
    return backend;
}

void KeepToX11() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11"); }

}  // namespace plat::sdl
