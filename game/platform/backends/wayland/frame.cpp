// SPDX-License-Identifier: GPL-2.0-or-later
// frame.cpp - the Wayland window's frame where the compositor draws none
// (GNOME's mutter offers no xdg-decoration): the toplevel made by libdecor,
// whose plugin draws the title bar, its buttons and the borders on
// subsurfaces round the window, moves and resizes it, and draws nothing full
// screen. Its configure hands over the content's size, the frame's taken
// off, which is the size the picture is fitted to. Only libdecor 0.1's
// calls are used, so that Debian 12 (0.1.1) and 13 (0.2) both build it.
#include "platform/backends/wayland/frame.h"

#include <libdecor.h>
#include <wayland-client.h>

#include <cstdio>
#include <string>

#include "platform/backends/wayland/private/wayland_host.h"

namespace plat::wayland {
namespace {

void DecorError(libdecor*, libdecor_error, const char* message) {
    Write(stderr, std::string("vantrel: libdecor: ") + (message ? message : "an error") + "\n");
}

void FrameConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
    Self(data).FrameConfigured(frame, configuration);
}
void FrameClose(libdecor_frame*, void* data) { Self(data).Close(); }
void FrameCommit(libdecor_frame*, void* data) { Self(data).CommitSurface(); }
void FrameDismissPopup(libdecor_frame*, const char*, void*) {}

// libdecor takes its interfaces by pointer to non-const; the reserved
// members stay null.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
libdecor_interface g_decor_interface = {DecorError};
libdecor_frame_interface g_frame_interface = {FrameConfigure, FrameClose, FrameCommit, FrameDismissPopup};
#pragma GCC diagnostic pop

}  // namespace

Frame ChooseFrame(bool offered, bool client_side) {
    return offered && !client_side ? Frame::kServer : Frame::kClient;
}

bool WaylandBackend::Decor() {
    if (decor_tried_) return decor_ != nullptr;
    decor_tried_ = true;
    decor_ = libdecor_new(conn_.display, &g_decor_interface);
    if (!decor_) return false;
    // libdecor binds its globals at its first roundtrip, and a frame made
    // before that would have its toplevel made later, without the full
    // screen asked for.
    Answer a = Roundtrip(conn_.display, SteadyUs() + kAnswerUs);
    if (a == Answer::kClosed) Lost();
    if (a == Answer::kSilent) {
        libdecor_unref(decor_);
        decor_ = nullptr;
    }
    return decor_ != nullptr;
}

bool WaylandBackend::MakeFrame() {
    if (!Decor()) return false;
    frame_ = libdecor_decorate(decor_, surface_, &g_frame_interface, this);
    if (!frame_) return false;
    frame_full_ = false;
    floating_w_ = floating_h_ = 0;
    libdecor_frame_set_title(frame_, "Vantrel");
    libdecor_frame_set_app_id(frame_, kAppId);
    if (fullscreen_) libdecor_frame_set_fullscreen(frame_, nullptr);
    libdecor_frame_map(frame_);  // the surface's first commit
    return true;
}

void WaylandBackend::DestroyFrame() {
    libdecor_frame_unref(frame_);
    frame_ = nullptr;
}

void WaylandBackend::FrameFullscreen(bool full) {
    if (full) {
        libdecor_frame_set_fullscreen(frame_, nullptr);
    } else {
        libdecor_frame_unset_fullscreen(frame_);
    }
}

void WaylandBackend::FrameConfigured(libdecor_frame* frame, libdecor_configuration* configuration) {
    libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
    bool full = libdecor_configuration_get_window_state(configuration, &state) &&
                (state & LIBDECOR_WINDOW_STATE_FULLSCREEN) != 0;
    int w = 0, h = 0;
    if (!libdecor_configuration_get_content_size(configuration, frame, &w, &h)) w = h = 0;
    // libdecor 0.1 takes the frame off the size by the state the frame
    // leaves, not the one it enters: leaving full screen it takes nothing
    // off, and the window would grow by its title bar at each switch. The
    // window's size before full screen is taken again instead.
    if (frame_full_ && !full && floating_w_ > 0) {
        w = floating_w_;
        h = floating_h_;
    }
    frame_full_ = full;
    Configure(w, h, full);
    ConfiguredSize(w, h);
    // Not the size of a first configure that comes before full screen.
    if (!full && !fullscreen_) {
        floating_w_ = w;
        floating_h_ = h;
    }
    // The frame takes the content's size, and acknowledges the configure;
    // the window's commit that follows shows both.
    libdecor_state* content = libdecor_state_new(w, h);
    libdecor_frame_commit(frame, content, configuration);
    libdecor_state_free(content);
    TakeSize(w, h);
}

void WaylandBackend::CommitSurface() {
    if (surface_) wl_surface_commit(surface_);
}

int WaylandBackend::DispatchFrame() { return decor_ ? libdecor_dispatch(decor_, 0) : 0; }

int WaylandBackend::FrameFd() const { return decor_ ? libdecor_get_fd(decor_) : -1; }

}  // namespace plat::wayland
