// SPDX-License-Identifier: GPL-2.0-or-later
// backend_wayland.cpp - the Wayland back end: an xdg-shell window, full
// screen or at a whole factor as the settings ask, drawn into shared-memory
// buffers at the output's real pixels (no GPU stack): the picture on a
// subsurface of its own size over the window's black, the seat's keyboard
// and pointer (locked and read as relative motion in full screen), a steady
// clock, and the ways the process ends.
#include "platform/backends/wayland/backend_wayland.h"

#include <fractional-scale-v1-client-protocol.h>
#include <linux/input-event-codes.h>
#include <malloc.h>
#include <pointer-constraints-unstable-v1-client-protocol.h>
#include <poll.h>
#include <relative-pointer-unstable-v1-client-protocol.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/core/fit.h"
#include "platform/backends/core/hid_keys.h"
#include "platform/backends/core/host_base.h"
#include "platform/backends/core/host_keys.h"
#include "platform/backends/core/local_clock.h"
#include "platform/backends/core/quit_signals.h"
#include "platform/backends/sdl/pictures_xdg.h"
#include "platform/backends/sdl/sound_outputs.h"
#include "platform/backends/sdl/steady_clock.h"
#include "platform/backends/wayland/keymap.h"
#include "platform/backends/wayland/picture_area.h"
#include "platform/hub/hub.h"
#include "platform/outputs/audio_log.h"

namespace plat::wayland {
namespace {

using backends::Layout;
using backends::Point;
using sdl::SteadyUs;

constexpr uint64_t kDefaultFrameUs = 16667;
// The usages of the modifier keys the back end follows.
constexpr uint16_t kHidLeftCtrl = 224, kHidLeftAlt = 226, kHidRightCtrl = 228, kHidRightAlt = 230;
// Longer waits than this (a day) are waits for input alone.
constexpr uint64_t kForeverUs = 86400ull * 1000000;
// How long the compositor has to answer at start-up (the globals, the
// outputs' modes, the window's first configure): one that connects and
// never answers must not hold the game.
constexpr uint64_t kAnswerUs = 1000000;
// A wait longer than this is a picture at rest (the title, a held shot):
// the buffers the compositor has released are given back meanwhile.
constexpr int64_t kRestUs = 500000;

void Write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// The display as WAYLAND_DISPLAY names it, for the lines that name it.
std::string DisplayName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name ? name : "wayland-0";
}

struct Globals;

// One of the compositor's outputs: its scale and its current mode.
struct OutputInfo {
    wl_output* output = nullptr;
    uint32_t id = 0;
    Globals* globals = nullptr;
    int scale = 1;
    int pending_scale = 1;      // told, taken at the output's done event
    int width = 0, height = 0;  // the mode, in pixels
    int refresh_mhz = 0;
};

// The compositor's globals the back end binds.
struct Globals {
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm_base = nullptr;
    wl_seat* seat = nullptr;
    wp_viewporter* viewporter = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;
    zwp_relative_pointer_manager_v1* relative = nullptr;
    zwp_pointer_constraints_v1* constraints = nullptr;
    wp_fractional_scale_manager_v1* fractional = nullptr;
    std::vector<OutputInfo*> outputs;
    // Given to the seat as it is bound, so that its first capabilities are heard.
    const wl_seat_listener* seat_listener = nullptr;
    // Called when an output's scale has changed.
    void (*scale_changed)(void* owner) = nullptr;
    void* owner = nullptr;  // the seat's and scale_changed's data
};

// What is missing of Globals for a picture and input; empty when nothing is.
std::string MissingLine(const Globals& g) {
    const char* what = !g.compositor ? "no surfaces (wl_compositor)"
                       : !g.shm      ? "no shared-memory buffers (wl_shm)"
                       : !g.wm_base  ? "no xdg-shell windows (xdg_wm_base)"
                       : !g.seat     ? "no seat for a keyboard and pointer (wl_seat)"
                                     : nullptr;
    if (!what) return {};
    return "vantrel: the Wayland compositor at '" + DisplayName() + "' offers " + what + "\n";
}

std::string ConnectLine() {
    return "vantrel: cannot connect to the Wayland display '" + DisplayName() +
           "' (WAYLAND_DISPLAY): " + std::strerror(errno) + "\n";
}

void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                    int32_t) {}
void OutputMode(void* data, wl_output*, uint32_t flags, int32_t w, int32_t h, int32_t refresh) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    auto* o = static_cast<OutputInfo*>(data);
    o->width = w;
    o->height = h;
    o->refresh_mhz = refresh;
}
// A scale takes effect with the done event that follows it.
void OutputDone(void* data, wl_output*) {
    auto* o = static_cast<OutputInfo*>(data);
    if (o->pending_scale == o->scale) return;
    o->scale = o->pending_scale;
    if (o->globals->scale_changed) o->globals->scale_changed(o->globals->owner);
}
void OutputScale(void* data, wl_output*, int32_t factor) {
    static_cast<OutputInfo*>(data)->pending_scale = factor;
}
// The listeners leave out the events of versions above the one bound, which
// never come; a newer libwayland adds members for them at the end, left null.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone,
                                            OutputScale,    nullptr,    nullptr};

void WmPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {WmPing};

void RegistryGlobal(void* data, wl_registry* reg, uint32_t id, const char* name, uint32_t version) {
    auto* g = static_cast<Globals*>(data);
    auto bind = [&](const wl_interface* iface, uint32_t want) {
        return wl_registry_bind(reg, id, iface, std::min(version, want));
    };
    std::string_view n = name;
    if (n == wl_compositor_interface.name && !g->compositor) {
        g->compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (n == wl_subcompositor_interface.name && !g->subcompositor) {
        g->subcompositor = static_cast<wl_subcompositor*>(bind(&wl_subcompositor_interface, 1));
    } else if (n == wl_shm_interface.name && !g->shm) {
        g->shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (n == xdg_wm_base_interface.name && !g->wm_base) {
        g->wm_base = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 2));
        xdg_wm_base_add_listener(g->wm_base, &kWmBaseListener, nullptr);
    } else if (n == wl_seat_interface.name && !g->seat) {
        g->seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        if (g->seat_listener) wl_seat_add_listener(g->seat, g->seat_listener, g->owner);
    } else if (n == wp_viewporter_interface.name && !g->viewporter) {
        g->viewporter = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    } else if (n == zxdg_decoration_manager_v1_interface.name && !g->decorations) {
        g->decorations =
            static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
    } else if (n == zwp_relative_pointer_manager_v1_interface.name && !g->relative) {
        g->relative = static_cast<zwp_relative_pointer_manager_v1*>(
            bind(&zwp_relative_pointer_manager_v1_interface, 1));
    } else if (n == zwp_pointer_constraints_v1_interface.name && !g->constraints) {
        g->constraints =
            static_cast<zwp_pointer_constraints_v1*>(bind(&zwp_pointer_constraints_v1_interface, 1));
    } else if (n == wp_fractional_scale_manager_v1_interface.name && !g->fractional) {
        g->fractional =
            static_cast<wp_fractional_scale_manager_v1*>(bind(&wp_fractional_scale_manager_v1_interface, 1));
    } else if (n == wl_output_interface.name) {
        auto* o = new OutputInfo;
        o->id = id;
        o->globals = g;
        o->output = static_cast<wl_output*>(bind(&wl_output_interface, 2));
        wl_output_add_listener(o->output, &kOutputListener, o);
        g->outputs.push_back(o);
    }
}

void RegistryRemove(void* data, wl_registry*, uint32_t id) {
    auto* g = static_cast<Globals*>(data);
    for (auto it = g->outputs.begin(); it != g->outputs.end(); ++it) {
        if ((*it)->id != id) continue;
        // Left to leak: a surface may still name it in a leave event.
        (*it)->scale = 0;
        g->outputs.erase(it);
        return;
    }
}
const wl_registry_listener kRegistryListener = {RegistryGlobal, RegistryRemove};

// A connection with its globals bound and their first events in.
struct Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    Globals globals;
};

enum class Answer { kDone, kClosed, kSilent };

// Dispatches the connection's events until `done` is set, the connection
// fails or `deadline` (SteadyUs() time) passes.
Answer DispatchUntil(wl_display* d, const bool& done, uint64_t deadline) {
    while (!done) {
        while (wl_display_prepare_read(d) != 0)
            if (wl_display_dispatch_pending(d) < 0) return Answer::kClosed;
        if (done) {
            wl_display_cancel_read(d);
            break;
        }
        if (wl_display_flush(d) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(d);
            return Answer::kClosed;
        }
        uint64_t now = SteadyUs();
        if (now >= deadline) {
            wl_display_cancel_read(d);
            return Answer::kSilent;
        }
        pollfd p{wl_display_get_fd(d), POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>((deadline - now + 999) / 1000));
        if (r > 0) {
            if (wl_display_read_events(d) < 0) return Answer::kClosed;
        } else {
            wl_display_cancel_read(d);
        }
        if (wl_display_dispatch_pending(d) < 0) return Answer::kClosed;
    }
    return Answer::kDone;
}

void SyncDone(void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }
const wl_callback_listener kSyncListener = {SyncDone};

// A roundtrip that waits at most until `deadline`.
Answer Roundtrip(wl_display* d, uint64_t deadline) {
    bool done = false;
    wl_callback* sync = wl_display_sync(d);
    wl_callback_add_listener(sync, &kSyncListener, &done);
    Answer a = DispatchUntil(d, done, deadline);
    wl_callback_destroy(sync);
    return a;
}

std::string AnswerLine(Answer a) {
    if (a == Answer::kSilent)
        return "vantrel: the Wayland compositor at '" + DisplayName() + "' did not answer within " +
               std::to_string(kAnswerUs / 1000000) + " s\n";
    return "vantrel: the Wayland display '" + DisplayName() + "' closed the connection\n";
}

// Connects and binds; the line naming what is missing when that fails.
std::string Connect(Connection& c) {
    c.display = wl_display_connect(nullptr);
    if (!c.display) return ConnectLine();
    c.registry = wl_display_get_registry(c.display);
    wl_registry_add_listener(c.registry, &kRegistryListener, &c.globals);
    // The globals, then the events of the objects bound (outputs' modes).
    uint64_t deadline = SteadyUs() + kAnswerUs;
    Answer a = Roundtrip(c.display, deadline);
    if (a == Answer::kDone) a = Roundtrip(c.display, deadline);
    if (a != Answer::kDone) return AnswerLine(a);
    return MissingLine(c.globals);
}

// A buffer of shared memory that the compositor reads until it releases it.
struct Buffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int w = 0, h = 0;
    bool busy = false;
    Layout drawn;  // the layout its picture and letterbox are drawn at
    bool painted = false;
};

void BufferRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener kBufferListener = {BufferRelease};

void FreeBuffer(Buffer& b) {
    if (b.buffer) wl_buffer_destroy(b.buffer);
    if (b.pixels) munmap(b.pixels, b.bytes);
    b = Buffer{};
}

bool MakeBuffer(wl_shm* shm, Buffer& b, int w, int h) {
    FreeBuffer(b);
    size_t stride = static_cast<size_t>(w) * 4;
    size_t bytes = stride * static_cast<size_t>(h);
    int fd = memfd_create("vantrel-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return false;
    }
    void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    b.buffer = wl_shm_pool_create_buffer(pool, 0, w, h, static_cast<int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    b.pixels = static_cast<uint32_t*>(map);
    b.bytes = bytes;
    b.w = w;
    b.h = h;
    wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
    return true;
}

class WaylandBackend final : public backends::HostBase {
public:
    explicit WaylandBackend(const HostSettings& settings);
    uint64_t Now() override { return SteadyUs(); }
    void Pump() override;
    void WaitEvent(uint64_t deadline) override;
    bool OpenScreen() override;
    void CloseScreen() override;
    uint64_t FrameInterval() const override { return frame_us_; }
    bool HasPointer() override { return surface_ != nullptr; }
    void WarpPointer(int x, int y) override;
    uint32_t TimeOfDay() override;
    void WriteOut(std::string_view text) override { Write(stdout, text); }

    // Listener entry points.
    void Configure(int w, int h, bool fullscreen);
    void SurfaceConfigured(uint32_t serial);
    void Close() { closed_ = true; }
    void SurfaceEnter(wl_output* output, bool enter);
    // The scale the picture is drawn at has changed: drawn anew at the new one.
    void ScaleChanged();
    void PreferredScale(uint32_t scale120) {
        fraction_ = scale120;
        ScaleChanged();
    }
    void Capabilities(uint32_t caps);
    void PointerEnter(uint32_t serial, wl_fixed_t x, wl_fixed_t y);
    void PointerMotion(wl_fixed_t x, wl_fixed_t y);
    void PointerLeave() { pointer_in_ = false; }
    void PointerButton(uint32_t button, bool down);
    void RelativeMotion(wl_fixed_t dx, wl_fixed_t dy);
    void Locked(bool locked);
    void Key(uint32_t code, bool down);
    void SetKeymap(const Keymap& keymap) { keymap_ = keymap; }
    void Modifiers(uint32_t depressed) { mods_ = depressed; }
    void KeyboardLeave();
    void RepeatInfo(int32_t rate, int32_t delay) {
        repeat_rate_ = rate;
        repeat_delay_ = delay;
    }

private:
    void ShowPicture() override;
    void SwitchScreen() override;
    backends::PicturesFolder Pictures() override { return sdl::XdgPicturesFromEnvironment(); }
    // The window is left to the process's end, which takes it at once.
    void CloseAtExit() override {
        if (connected_) wl_display_flush(conn_.display);
    }
    void CloseSound() override { sdl::CloseSoundOutputs(AudioOutputs()); }
    [[noreturn]] void EndProcess(int code) override;

    void CheckSignals();
    [[noreturn]] void Lost();
    // Dispatches what the connection holds and what has come on it, without
    // waiting; true when an event was handled.
    bool Drain();
    // Waits for an event, a quit signal or `timeout_us` (forever when
    // negative), then handles what came.
    bool WaitFor(int64_t timeout_us);
    void AfterEvents();
    // Frees the buffers the compositor has released: it has taken their
    // picture, and a repaint draws the whole picture into a buffer anew.
    // At rest the window costs no memory for pictures but the one shown
    // (two of them, 12 MB at 1440 x 1080 on 1920 x 1080).
    void FreeIdleBuffers();
    // Draws the kept picture into a free buffer and shows it; `whole` also
    // repaints the letterbox.
    void Repaint(bool whole);
    // Gives the window its black background, under the picture's surface,
    // where it has none yet.
    void ShowBackground();
    void UpdateLock();
    void Pointer(double sx, double sy);
    int SurfaceScale() const;
    // Buffer pixels per surface unit: the compositor's fractional scale
    // where it tells one (drawn through the viewporter), else SurfaceScale.
    double BufferScale() const;
    void ApplyScale();
    void KeyEvent(uint32_t code, bool down, bool repeat);
    uint16_t UsageOf(uint32_t code) const { return code < keymap_.usages.size() ? keymap_.usages[code] : 0; }
    void RepeatDue();
    const OutputInfo* MainOutput() const;

    const HostSettings settings_;
    Connection conn_;
    bool connected_ = false;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdg_surface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    uint32_t fraction_ = 0;  // the preferred scale in 120ths; 0 before one is told
    // The picture's own surface, a subsurface of the window, where the
    // compositor can scale a buffer (viewporter): its buffers hold the
    // picture alone, and the window's surface shows a few black pixels
    // scaled to its size as the letterbox. Null where the picture and its
    // letterbox are drawn into the window's surface itself.
    wl_surface* picture_ = nullptr;
    wl_subsurface* subsurface_ = nullptr;
    wp_viewport* picture_viewport_ = nullptr;
    PictureArea area_;   // where the picture's surface was last placed
    Buffer background_;  // the window's black pixels, attached while it is open
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    zwp_relative_pointer_v1* relative_ = nullptr;
    zwp_locked_pointer_v1* lock_ = nullptr;
    bool locked_ = false;
    bool debug_input_ = false;         // VANTREL_DEBUG names "input"
    bool pointer_in_ = false;          // the pointer is over the window
    std::vector<wl_output*> entered_;  // the outputs the surface is on
    Buffer buffers_[2];
    bool configured_ = false;
    bool presented_ = false;  // the game has presented a picture
    bool shown_ = false;      // a picture is committed at the window's size
    bool closed_ = false;
    bool fullscreen_ = true;  // asked for
    int pending_w_ = 0, pending_h_ = 0;
    bool pending_full_ = false;
    int logical_w_ = 0, logical_h_ = 0;  // the window's size in surface units
    double scale_ = 1;                   // buffer pixels per surface unit
    bool repaint_due_ = false;           // a repaint waits for a free buffer
    bool repaint_whole_ = false;
    bool events_ = false;  // an event was handled since the last look
    backends::PauseLatch pause_;
    Keymap keymap_;      // of the keyboard's codes
    uint32_t mods_ = 0;  // the modifiers held, as the compositor tells them
    bool alt_[2] = {}, ctrl_[2] = {};
    std::vector<uint32_t> held_;  // evdev keys down that the game saw go down
    double aim_x_ = kWidth / 2, aim_y_ = kHeight / 2;
    int32_t repeat_rate_ = 25, repeat_delay_ = 600;
    uint32_t repeat_key_ = 0;
    uint64_t repeat_at_ = 0;
    uint64_t frame_us_ = kDefaultFrameUs;
};

WaylandBackend& Self(void* data) { return *static_cast<WaylandBackend*>(data); }

void ToplevelConfigure(void* data, xdg_toplevel*, int32_t w, int32_t h, wl_array* states) {
    bool full = false;
    for (auto* s = static_cast<uint32_t*>(states->data);
         reinterpret_cast<char*>(s) < static_cast<char*>(states->data) + states->size; ++s)
        if (*s == XDG_TOPLEVEL_STATE_FULLSCREEN) full = true;
    Self(data).Configure(w, h, full);
}
void ToplevelClose(void* data, xdg_toplevel*) { Self(data).Close(); }
const xdg_toplevel_listener kToplevelListener = {ToplevelConfigure, ToplevelClose, nullptr, nullptr};

void XdgSurfaceConfigure(void* data, xdg_surface*, uint32_t serial) { Self(data).SurfaceConfigured(serial); }
const xdg_surface_listener kXdgSurfaceListener = {XdgSurfaceConfigure};

void FractionalPreferred(void* data, wp_fractional_scale_v1*, uint32_t scale120) {
    Self(data).PreferredScale(scale120);
}
const wp_fractional_scale_v1_listener kFractionalListener = {FractionalPreferred};

void OutputScaleChanged(void* data) { Self(data).ScaleChanged(); }

void SurfaceEnterOutput(void* data, wl_surface*, wl_output* o) { Self(data).SurfaceEnter(o, true); }
void SurfaceLeaveOutput(void* data, wl_surface*, wl_output* o) { Self(data).SurfaceEnter(o, false); }
const wl_surface_listener kSurfaceListener = {SurfaceEnterOutput, SurfaceLeaveOutput};

void DecorationConfigure(void*, zxdg_toplevel_decoration_v1*, uint32_t) {}
const zxdg_toplevel_decoration_v1_listener kDecorationListener = {DecorationConfigure};

void SeatCapabilities(void* data, wl_seat*, uint32_t caps) { Self(data).Capabilities(caps); }
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {SeatCapabilities, SeatName};

void PointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
    Self(data).PointerEnter(serial, x, y);
}
void PointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) { Self(data).PointerLeave(); }
void PointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    Self(data).PointerMotion(x, y);
}
void PointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
    Self(data).PointerButton(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
}
void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void PointerFrame(void*, wl_pointer*) {}
void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener kPointerListener = {
    PointerEnter, PointerLeave,      PointerMotion,   PointerButton,       PointerAxis,
    PointerFrame, PointerAxisSource, PointerAxisStop, PointerAxisDiscrete, nullptr};

void RelativeMotion(void* data, zwp_relative_pointer_v1*, uint32_t, uint32_t, wl_fixed_t dx, wl_fixed_t dy,
                    wl_fixed_t, wl_fixed_t) {
    Self(data).RelativeMotion(dx, dy);
}
const zwp_relative_pointer_v1_listener kRelativeListener = {RelativeMotion};

void PointerLocked(void* data, zwp_locked_pointer_v1*) { Self(data).Locked(true); }
void PointerUnlocked(void* data, zwp_locked_pointer_v1*) { Self(data).Locked(false); }
const zwp_locked_pointer_v1_listener kLockedListener = {PointerLocked, PointerUnlocked};

// A keyboard's codes are the Linux input layer's, which name the keys'
// places whatever the layout, as set-1 codes do; the keymap is read only to
// tell a made-up one (a virtual keyboard's) from those (keymap.h).
void KeyboardKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    Keymap keymap;
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            keymap = ReadKeymap(static_cast<const char*>(map), size);
            munmap(map, size);
            // Reading it took some 200 kB of heap, freed again: given back.
            malloc_trim(0);
        }
    }
    close(fd);
    Self(data).SetKeymap(keymap);
}
void KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) { Self(data).KeyboardLeave(); }
void KeyboardKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    Self(data).Key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
// Alt and Ctrl are held when their keys are down or the compositor says so
// (a virtual keyboard may set modifiers without any key).
void KeyboardModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t, uint32_t, uint32_t) {
    Self(data).Modifiers(depressed);
}
void KeyboardRepeat(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
    Self(data).RepeatInfo(rate, delay);
}
const wl_keyboard_listener kKeyboardListener = {KeyboardKeymap, KeyboardEnter,     KeyboardLeave,
                                                KeyboardKey,    KeyboardModifiers, KeyboardRepeat};
#pragma GCC diagnostic pop

WaylandBackend::WaylandBackend(const HostSettings& settings)
    : HostBase(settings.scaling), settings_(settings) {
    backends::CatchQuitSignals();
    SetOutputs(sdl::SoundOutputs());
    debug_input_ = audiolog::DebugNames(std::getenv("VANTREL_DEBUG"), "input");
}

uint32_t WaylandBackend::TimeOfDay() { return backends::LocalTimeOfDay(); }

void WaylandBackend::EndProcess(int code) {
    std::fflush(stdout);
    std::_Exit(code);
}

void WaylandBackend::Lost() {
    std::string why = "closed the connection";
    // A write that found the connection closed comes before the reading of
    // the error the compositor sent as it closed it.
    if (wl_display_get_error(conn_.display) != EPROTO) wl_display_roundtrip(conn_.display);
    int error = wl_display_get_error(conn_.display);
    const wl_interface* iface = nullptr;
    uint32_t id = 0;
    if (error == EPROTO) {
        uint32_t code = wl_display_get_protocol_error(conn_.display, &iface, &id);
        why = "ended the connection for protocol error " + std::to_string(code) + " of " +
              (iface ? iface->name : "an object");
    } else if (error != 0) {
        why += std::string(": ") + std::strerror(error);
    }
    Write(stderr, "vantrel: the Wayland display '" + DisplayName() + "' " + why + "\n");
    Exit(1);
}

void WaylandBackend::CheckSignals() {
    if (backends::QuitSignalled() || closed_) HostQuit();
}

const OutputInfo* WaylandBackend::MainOutput() const {
    for (wl_output* o : entered_)
        for (const OutputInfo* info : conn_.globals.outputs)
            if (info->output == o) return info;
    return conn_.globals.outputs.empty() ? nullptr : conn_.globals.outputs.front();
}

double WaylandBackend::BufferScale() const {
    if (viewport_ && fraction_ > 0) return fraction_ / 120.0;
    return SurfaceScale();
}

int WaylandBackend::SurfaceScale() const {
    // The largest scale of the outputs the surface is on, so that it is
    // sharp on each; before it is on one, the largest of them all.
    int scale = 0;
    for (const OutputInfo* info : conn_.globals.outputs) {
        bool on =
            entered_.empty() || std::find(entered_.begin(), entered_.end(), info->output) != entered_.end();
        if (on) scale = std::max(scale, info->scale);
    }
    return std::max(scale, 1);
}

bool WaylandBackend::OpenScreen() {
    if (surface_) return true;
    if (!connected_) {
        conn_.globals.seat_listener = &kSeatListener;
        conn_.globals.scale_changed = OutputScaleChanged;
        conn_.globals.owner = this;
        std::string missing = Connect(conn_);
        if (!missing.empty()) {
            Write(stderr, missing);
            if (conn_.display) wl_display_disconnect(conn_.display);
            conn_ = Connection{};
            return false;
        }
        connected_ = true;
    }
    Globals& g = conn_.globals;
    fullscreen_ = !settings_.window;
    configured_ = false;
    closed_ = false;
    entered_.clear();
    surface_ = wl_compositor_create_surface(g.compositor);
    wl_surface_add_listener(surface_, &kSurfaceListener, this);
    if (g.viewporter) viewport_ = wp_viewporter_get_viewport(g.viewporter, surface_);
    if (viewport_ && g.subcompositor) {
        picture_ = wl_compositor_create_surface(g.compositor);
        subsurface_ = wl_subcompositor_get_subsurface(g.subcompositor, picture_, surface_);
        picture_viewport_ = wp_viewporter_get_viewport(g.viewporter, picture_);
        // The pointer is the window's over the picture too, in its units.
        wl_region* none = wl_compositor_create_region(g.compositor);
        wl_surface_set_input_region(picture_, none);
        wl_region_destroy(none);
        area_ = PictureArea{};
    }
    if (viewport_ && g.fractional) {
        fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(g.fractional, surface_);
        wp_fractional_scale_v1_add_listener(fractional_, &kFractionalListener, this);
    }
    xdg_surface_ = xdg_wm_base_get_xdg_surface(g.wm_base, surface_);
    xdg_surface_add_listener(xdg_surface_, &kXdgSurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    xdg_toplevel_set_title(toplevel_, "Vantrel");
    xdg_toplevel_set_app_id(toplevel_, kAppId);
    if (g.decorations) {
        decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(g.decorations, toplevel_);
        zxdg_toplevel_decoration_v1_add_listener(decoration_, &kDecorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    if (fullscreen_) xdg_toplevel_set_fullscreen(toplevel_, nullptr);
    Picture().Clear();
    wl_surface_commit(surface_);
    // The first configure tells the size; nothing may be drawn before it,
    // and nothing is before the game's first present, its first picture.
    Answer a = DispatchUntil(conn_.display, configured_, SteadyUs() + kAnswerUs);
    if (a == Answer::kClosed) Lost();
    CheckSignals();
    if (a == Answer::kSilent) {
        Write(stderr, AnswerLine(a));
        CloseScreen();
        return false;
    }
    const OutputInfo* out = MainOutput();
    frame_us_ = out && out->refresh_mhz > 0 ? 1000000000ull / static_cast<unsigned>(out->refresh_mhz)
                                            : kDefaultFrameUs;
    UpdateLock();
    return true;
}

void WaylandBackend::CloseScreen() {
    if (!surface_) return;
    if (lock_) zwp_locked_pointer_v1_destroy(lock_);
    lock_ = nullptr;
    locked_ = false;
    for (Buffer& b : buffers_) FreeBuffer(b);
    FreeBuffer(background_);
    if (picture_viewport_) wp_viewport_destroy(picture_viewport_);
    if (subsurface_) wl_subsurface_destroy(subsurface_);
    if (picture_) wl_surface_destroy(picture_);
    picture_viewport_ = nullptr;
    subsurface_ = nullptr;
    picture_ = nullptr;
    if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
    if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
    if (viewport_) wp_viewport_destroy(viewport_);
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdg_surface_);
    wl_surface_destroy(surface_);
    decoration_ = nullptr;
    viewport_ = nullptr;
    fractional_ = nullptr;
    fraction_ = 0;
    toplevel_ = nullptr;
    xdg_surface_ = nullptr;
    surface_ = nullptr;
    configured_ = false;
    presented_ = false;
    shown_ = false;
    pointer_in_ = false;
    logical_w_ = logical_h_ = 0;  // a new window's viewport is told its size
    Picture().Unfit();
    wl_display_flush(conn_.display);
}

void WaylandBackend::Configure(int w, int h, bool fullscreen) {
    pending_w_ = w;
    pending_h_ = h;
    pending_full_ = fullscreen;
}

void WaylandBackend::SurfaceConfigured(uint32_t serial) {
    xdg_surface_ack_configure(xdg_surface_, serial);
    int w = pending_w_, h = pending_h_;
    const OutputInfo* out = MainOutput();
    int out_scale = out ? std::max(out->scale, 1) : 1;
    int out_w = out && out->width > 0 ? out->width / out_scale : kWidth;
    int out_h = out && out->height > 0 ? out->height / out_scale : kHeight;
    if (w <= 0 || h <= 0) {
        if (pending_full_ || fullscreen_) {
            w = out_w;
            h = out_h;
        } else {
            int factor = backends::WindowFactor(settings_.scale, out_w, out_h);
            w = kWidth * factor;
            h = kHeight * factor;
        }
    }
    configured_ = true;
    bool resized = w != logical_w_ || h != logical_h_;
    if (resized) {
        logical_w_ = w;
        logical_h_ = h;
        if (viewport_) wp_viewport_set_destination(viewport_, w, h);
    }
    if (resized || !shown_ || BufferScale() != scale_) {
        Repaint(true);
    } else {
        // Only the window's state has changed (activated, full screen at
        // the same size): the picture shown stays, taken with a commit.
        wl_surface_commit(surface_);
        wl_display_flush(conn_.display);
    }
}

void WaylandBackend::SurfaceEnter(wl_output* output, bool enter) {
    auto it = std::find(entered_.begin(), entered_.end(), output);
    if (enter && it == entered_.end()) entered_.push_back(output);
    if (!enter && it != entered_.end()) entered_.erase(it);
    ScaleChanged();
}

void WaylandBackend::ScaleChanged() {
    // Drawn anew where the scale it needs has changed.
    if (configured_ && BufferScale() != scale_) Repaint(true);
}

void WaylandBackend::ShowPicture() {
    presented_ = true;
    if (surface_) Repaint(false);
}

void WaylandBackend::Repaint(bool whole) {
    repaint_whole_ = repaint_whole_ || whole;
    repaint_due_ = true;
    if (!configured_ || !surface_ || !presented_) return;
    double scale = BufferScale();
    int bw = static_cast<int>(std::lround(logical_w_ * scale));
    int bh = static_cast<int>(std::lround(logical_h_ * scale));
    Picture().Fit(bw, bh);
    const Layout& l = Picture().Placed();
    // The buffer holds the picture's area on its own surface, else the
    // whole window with its letterbox.
    PictureArea area = picture_ ? AreaOf(l, logical_w_, logical_h_, scale)
                                : PictureArea{0, 0, bw, bh, 0, 0, logical_w_, logical_h_};
    Buffer* b = nullptr;
    for (Buffer& c : buffers_)
        if (!c.busy && c.buffer && c.w == area.w && c.h == area.h) b = &c;
    if (!b)
        for (Buffer& c : buffers_)
            if (!c.busy) b = &c;
    if (!b) return;  // both with the compositor: drawn when one comes back
    if (b->w != area.w || b->h != area.h || !b->buffer) {
        if (!MakeBuffer(conn_.globals.shm, *b, area.w, area.h)) return;
    }
    if (scale != scale_) {
        scale_ = scale;
        repaint_whole_ = true;
    }
    // Without the viewporter the compositor scales the buffer down by the
    // buffer scale, which the buffer's size must be a multiple of.
    if (!viewport_) wl_surface_set_buffer_scale(surface_, static_cast<int32_t>(scale));
    Layout in = l;  // the picture's place in the buffer
    in.x -= area.x;
    in.y -= area.y;
    bool fill = repaint_whole_ || !b->painted || !(b->drawn == in);
    // Black is drawn where the buffer holds more than the picture: the
    // letterbox, or the edges of a picture not on whole surface units.
    bool edges = in.x != 0 || in.y != 0 || in.w != area.w || in.h != area.h;
    if (fill && edges) std::fill(b->pixels, b->pixels + static_cast<size_t>(area.w) * area.h, 0xFF000000u);
    if (l.w > 0) Picture().Draw(b->pixels + static_cast<ptrdiff_t>(in.y) * area.w + in.x, area.w);
    b->drawn = in;
    b->painted = true;
    b->busy = true;
    wl_surface* target = picture_ ? picture_ : surface_;
    if (picture_ && !(area == area_)) {
        wp_viewport_set_destination(picture_viewport_, area.uw, area.uh);
        wl_subsurface_set_position(subsurface_, area.ux, area.uy);
        area_ = area;
    }
    wl_surface_attach(target, b->buffer, 0, 0);
    if (fill || wl_surface_get_version(target) < 4) {
        wl_surface_damage(target, 0, 0, INT32_MAX, INT32_MAX);
    } else {
        wl_surface_damage_buffer(target, in.x, in.y, in.w, in.h);
    }
    wl_surface_commit(target);
    if (picture_) {
        // The picture's surface takes what was committed, and its place,
        // with the window's commit: both are shown at once, the first
        // picture with its letterbox.
        ShowBackground();
        wl_surface_commit(surface_);
    }
    shown_ = true;
    repaint_due_ = false;
    repaint_whole_ = false;
    wl_display_flush(conn_.display);
}

void WaylandBackend::ShowBackground() {
    if (background_.buffer) return;
    // 8 x 8 black pixels, whose middle 4 x 4 are scaled to the window's
    // size: a compositor's filter that blends neighbours finds black all
    // round, so that the letterbox is exactly black.
    constexpr int kSide = 8;
    if (!MakeBuffer(conn_.globals.shm, background_, kSide, kSide)) return;
    std::fill(background_.pixels, background_.pixels + kSide * kSide, 0xFF000000u);
    wp_viewport_set_source(viewport_, wl_fixed_from_int(2), wl_fixed_from_int(2), wl_fixed_from_int(4),
                           wl_fixed_from_int(4));
    wl_surface_attach(surface_, background_.buffer, 0, 0);
    wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
}

void WaylandBackend::SwitchScreen() {
    if (!toplevel_) return;
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
        xdg_toplevel_set_fullscreen(toplevel_, nullptr);
    } else {
        xdg_toplevel_unset_fullscreen(toplevel_);
    }
    UpdateLock();
    wl_display_flush(conn_.display);
}

void WaylandBackend::UpdateLock() {
    // Full screen, the pointer is locked where it is and its relative motion
    // moves the aim, one unit a game pixel; in a window it moves freely and
    // points through the fit.
    // The lock is asked for once the pointer is over the shown window: a
    // compositor (sway) activates a lock made before its surface had the
    // focus only when the focus comes anew.
    bool want = fullscreen_ && pointer_ && pointer_in_ && surface_ && conn_.globals.constraints && relative_;
    if (want && !lock_) {
        lock_ =
            zwp_pointer_constraints_v1_lock_pointer(conn_.globals.constraints, surface_, pointer_, nullptr,
                                                    ZWP_POINTER_CONSTRAINTS_V1_LIFETIME_PERSISTENT);
        zwp_locked_pointer_v1_add_listener(lock_, &kLockedListener, this);
    } else if (!want && lock_) {
        zwp_locked_pointer_v1_destroy(lock_);
        lock_ = nullptr;
        locked_ = false;
    }
}

void WaylandBackend::Capabilities(uint32_t caps) {
    bool has_pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    bool has_keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
    Globals& g = conn_.globals;
    if (has_pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(g.seat);
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
        if (g.relative) {
            relative_ = zwp_relative_pointer_manager_v1_get_relative_pointer(g.relative, pointer_);
            zwp_relative_pointer_v1_add_listener(relative_, &kRelativeListener, this);
        }
    } else if (!has_pointer && pointer_) {
        if (lock_) zwp_locked_pointer_v1_destroy(lock_);
        lock_ = nullptr;
        locked_ = false;
        if (relative_) zwp_relative_pointer_v1_destroy(relative_);
        relative_ = nullptr;
        wl_pointer_release(pointer_);
        pointer_ = nullptr;
        pointer_in_ = false;
    }
    if (has_keyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(g.seat);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    } else if (!has_keyboard && keyboard_) {
        KeyboardLeave();
        wl_keyboard_release(keyboard_);
        keyboard_ = nullptr;
    }
    UpdateLock();
}

void WaylandBackend::Pointer(double sx, double sy) {
    aim_x_ = std::clamp(sx, 0.0, kWidth - 1.0);
    aim_y_ = std::clamp(sy, 0.0, kHeight - 1.0);
    HostPointer(static_cast<int>(aim_x_), static_cast<int>(aim_y_));
    if (locked_ && lock_) {
        // Where the desktop's pointer shows again when the lock ends (a switch
        // to a window, the end): over the aim. Taken with the next commit.
        Point w = Picture().ToWindow(static_cast<int>(aim_x_), static_cast<int>(aim_y_));
        zwp_locked_pointer_v1_set_cursor_position_hint(lock_, wl_fixed_from_double(w.x / scale_),
                                                       wl_fixed_from_double(w.y / scale_));
    }
}

void WaylandBackend::Locked(bool locked) {
    locked_ = locked;
    if (debug_input_)
        Write(stderr, locked
                          ? "vantrel: input: wayland: the pointer is locked, its motion moves the aim\n"
                          : "vantrel: input: wayland: the pointer is unlocked, it points through the fit\n");
}

void WaylandBackend::PointerEnter(uint32_t serial, wl_fixed_t x, wl_fixed_t y) {
    wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);  // no cursor over the game
    PointerMotion(x, y);
    pointer_in_ = true;
    UpdateLock();
}

void WaylandBackend::PointerMotion(wl_fixed_t x, wl_fixed_t y) {
    if (locked_) return;
    int px = static_cast<int>(std::floor(wl_fixed_to_double(x) * scale_));
    int py = static_cast<int>(std::floor(wl_fixed_to_double(y) * scale_));
    Point p = Picture().ToSurface(px, py);
    Pointer(p.x, p.y);
}

void WaylandBackend::RelativeMotion(wl_fixed_t dx, wl_fixed_t dy) {
    if (!locked_) return;
    Pointer(aim_x_ + wl_fixed_to_double(dx), aim_y_ + wl_fixed_to_double(dy));
}

void WaylandBackend::PointerButton(uint32_t button, bool down) {
    uint8_t bit;
    switch (button) {
    case BTN_LEFT: bit = 0; break;
    case BTN_RIGHT: bit = 1; break;
    case BTN_MIDDLE: bit = 2; break;
    default: return;
    }
    HostButton(bit, down);
}

void WaylandBackend::WarpPointer(int x, int y) {
    // Wayland lets no client move the pointer; full screen the aim is the
    // back end's own, and a window's next motion reports the pointer anew.
    aim_x_ = x;
    aim_y_ = y;
}

void WaylandBackend::Key(uint32_t code, bool down) {
    if (down) {
        repeat_key_ = IsModifier(UsageOf(code)) || repeat_rate_ <= 0 ? 0 : code;
        repeat_at_ = Now() + static_cast<uint64_t>(std::max(repeat_delay_, 0)) * 1000;
    } else if (code == repeat_key_) {
        repeat_key_ = 0;
    }
    KeyEvent(code, down, false);
}

void WaylandBackend::RepeatDue() {
    if (repeat_key_ == 0 || Now() < repeat_at_) return;
    repeat_at_ = Now() + 1000000u / static_cast<unsigned>(repeat_rate_);
    KeyEvent(repeat_key_, true, true);
    events_ = true;
}

void WaylandBackend::KeyboardLeave() {
    // The keys held as the focus goes are let go, as the compositor sends
    // their releases to another window.
    repeat_key_ = 0;
    std::vector<uint32_t> held = held_;
    for (uint32_t code : held) KeyEvent(code, false, false);
    held_.clear();
    alt_[0] = alt_[1] = ctrl_[0] = ctrl_[1] = false;
    mods_ = 0;
}

void WaylandBackend::KeyEvent(uint32_t code, bool down, bool repeat) {
    uint16_t usage = UsageOf(code);
    switch (usage) {
    case kHidLeftAlt: alt_[0] = down; break;
    case kHidRightAlt: alt_[1] = down; break;
    case kHidLeftCtrl: ctrl_[0] = down; break;
    case kHidRightCtrl: ctrl_[1] = down; break;
    default: break;
    }
    bool alt = alt_[0] || alt_[1] || (mods_ & keymap_.alt_mask) != 0;
    if (TakeKey(backends::HidKind(usage), down, repeat, alt)) return;
    auto it = std::find(held_.begin(), held_.end(), code);
    if (down && it == held_.end()) held_.push_back(code);
    if (!down && it != held_.end()) held_.erase(it);
    bool ctrl = ctrl_[0] || ctrl_[1] || (mods_ & keymap_.ctrl_mask) != 0;
    if (usage == backends::kHidPause) ctrl = pause_.Ctrl(down, ctrl);
    backends::HidToSet1(usage, down, ctrl).SendTo(HostKey);
}

void WaylandBackend::FreeIdleBuffers() {
    if (repaint_due_) return;
    for (Buffer& b : buffers_)
        if (b.buffer && !b.busy) FreeBuffer(b);
}

void WaylandBackend::AfterEvents() {
    // A picture that found both buffers busy is drawn once one is back.
    if (repaint_due_) Repaint(false);
    if (wl_display_flush(conn_.display) < 0 && errno != EAGAIN) Lost();
}

bool WaylandBackend::Drain() {
    if (!connected_) return false;
    events_ = false;
    wl_display* d = conn_.display;
    int n = 0;
    while (wl_display_prepare_read(d) != 0) {
        int got = wl_display_dispatch_pending(d);
        if (got < 0) Lost();
        n += got;
    }
    if (wl_display_flush(d) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(d);
        Lost();
    }
    pollfd p{wl_display_get_fd(d), POLLIN, 0};
    if (poll(&p, 1, 0) > 0) {
        if (wl_display_read_events(d) < 0) Lost();
    } else {
        wl_display_cancel_read(d);
    }
    int got = wl_display_dispatch_pending(d);
    if (got < 0) Lost();
    n += got;
    RepeatDue();
    AfterEvents();
    return n > 0 || events_;
}

bool WaylandBackend::WaitFor(int64_t timeout_us) {
    pollfd fds[2] = {{backends::QuitWakeFd(), POLLIN, 0}, {-1, POLLIN, 0}};
    int count = fds[0].fd >= 0 ? 1 : 0;
    wl_display* d = connected_ ? conn_.display : nullptr;
    if (d) {
        while (wl_display_prepare_read(d) != 0)
            if (wl_display_dispatch_pending(d) < 0) Lost();
        wl_display_flush(d);
        fds[count++] = {wl_display_get_fd(d), POLLIN, 0};
    }
    timespec ts{static_cast<time_t>(timeout_us / 1000000), static_cast<long>(timeout_us % 1000000) * 1000};
    int r = ppoll(fds, static_cast<nfds_t>(count), timeout_us < 0 ? nullptr : &ts, nullptr);
    bool readable = r > 0 && d && (fds[count - 1].revents & (POLLIN | POLLHUP | POLLERR));
    if (d) {
        if (readable) {
            if (wl_display_read_events(d) < 0) Lost();
        } else {
            wl_display_cancel_read(d);
        }
    }
    CheckSignals();
    return d ? Drain() : false;
}

void WaylandBackend::Pump() {
    CheckSignals();
    Drain();
    CheckSignals();
}

void WaylandBackend::WaitEvent(uint64_t deadline) {
    for (;;) {
        CheckSignals();
        if (Drain()) return;
        CheckSignals();
        uint64_t now = Now();
        if (now >= deadline) return;
        uint64_t until = deadline;
        if (repeat_key_ != 0) until = std::min(until, repeat_at_);
        int64_t left = until > now ? static_cast<int64_t>(until - now) : 0;
        bool forever = until - now > kForeverUs;
        if (forever || left > kRestUs) FreeIdleBuffers();
        if (WaitFor(forever ? -1 : left)) return;
    }
}

}  // namespace

Backend& WaylandHost(const HostSettings& settings) {
    static WaylandBackend backend(settings);
    return backend;
}

std::string WaylandMissing() {
    Connection c;
    std::string missing = Connect(c);
    if (c.display) wl_display_disconnect(c.display);
    for (OutputInfo* o : c.globals.outputs) delete o;
    return missing;
}

}  // namespace plat::wayland
