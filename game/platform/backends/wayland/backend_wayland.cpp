// SPDX-License-Identifier: GPL-2.0-or-later
// backend_wayland.cpp - the Wayland back end: an xdg-shell window, full
// screen or at a whole factor as the settings ask, drawn into shared-memory
// buffers at the output's real pixels (no GPU stack), a steady clock, and the
// ways the process ends. This file holds the connection and its globals, and
// the host's wait loop; the window and its buffers are in window.cpp, its
// frame where libdecor draws it in frame.cpp, the seat's keyboard and
// pointer in seat.cpp.
#include "platform/backends/wayland/backend_wayland.h"

#include <errno.h>
#include <fractional-scale-v1-client-protocol.h>
#include <pointer-constraints-unstable-v1-client-protocol.h>
#include <poll.h>
#include <relative-pointer-unstable-v1-client-protocol.h>
#include <time.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/backends/core/local_clock.h"
#include "platform/backends/core/quit_signals.h"
#include "platform/backends/wayland/private/wayland_host.h"
#include "platform/outputs/audio_log.h"

namespace plat::wayland {

void Write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// The display as WAYLAND_DISPLAY names it, for the lines that name it.
std::string DisplayName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name ? name : "wayland-0";
}

namespace {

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
#pragma GCC diagnostic pop

void SyncDone(void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }
const wl_callback_listener kSyncListener = {SyncDone};

// Connects and binds; the line naming what is missing when that fails.
}  // namespace

// A roundtrip that waits at most until `deadline`.
Answer Roundtrip(wl_display* d, uint64_t deadline) {
    bool done = false;
    wl_callback* sync = wl_display_sync(d);
    wl_callback_add_listener(sync, &kSyncListener, &done);
    Answer a = DispatchUntil(d, done, deadline);
    wl_callback_destroy(sync);
    return a;
}

namespace {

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

void OutputScaleChanged(void* data) { Self(data).ScaleChanged(); }

}  // namespace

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

std::string AnswerLine(Answer a) {
    if (a == Answer::kSilent)
        return "vantrel: the Wayland compositor at '" + DisplayName() + "' did not answer within " +
               std::to_string(kAnswerUs / 1000000) + " s\n";
    return "vantrel: the Wayland display '" + DisplayName() + "' closed the connection\n";
}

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

bool WaylandBackend::Connected() {
    if (connected_) return true;
    conn_.globals.seat_listener = SeatListener();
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
    return true;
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
    // libdecor's plugin first, which may have work of its own besides the
    // connection's events (it dispatches those it finds too).
    int n = std::max(DispatchFrame(), 0);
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
    pollfd fds[3] = {{backends::QuitWakeFd(), POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
    int count = fds[0].fd >= 0 ? 1 : 0;
    wl_display* d = connected_ ? conn_.display : nullptr;
    int at = -1;  // the connection's place in fds
    if (d) {
        while (wl_display_prepare_read(d) != 0)
            if (wl_display_dispatch_pending(d) < 0) Lost();
        wl_display_flush(d);
        at = count;
        fds[count++] = {wl_display_get_fd(d), POLLIN, 0};
        // libdecor's plugin waits on the connection; one with an fd of its
        // own has it woken too.
        int frame_fd = FrameFd();
        if (frame_fd >= 0 && frame_fd != fds[at].fd) fds[count++] = {frame_fd, POLLIN, 0};
    }
    timespec ts{static_cast<time_t>(timeout_us / 1000000), static_cast<long>(timeout_us % 1000000) * 1000};
    int r = ppoll(fds, static_cast<nfds_t>(count), timeout_us < 0 ? nullptr : &ts, nullptr);
    bool readable = r > 0 && d && (fds[at].revents & (POLLIN | POLLHUP | POLLERR));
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
