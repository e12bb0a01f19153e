// SPDX-License-Identifier: GPL-2.0-or-later
// window.cpp - the Wayland back end's window: the xdg-shell toplevel (or
// libdecor's, frame.cpp), its configure and the switch between full screen
// and a window, the scale it is
// drawn at (the outputs', or the compositor's fractional one), and the
// shared-memory buffers it shows: the picture on a subsurface of its own
// size over the window's black.
#include <fractional-scale-v1-client-protocol.h>
#include <pointer-constraints-unstable-v1-client-protocol.h>
#include <sys/mman.h>
#include <unistd.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/backends/core/fit.h"
#include "platform/backends/wayland/frame.h"
#include "platform/backends/wayland/picture_area.h"
#include "platform/backends/wayland/private/wayland_host.h"

namespace plat::wayland {
namespace {

void BufferRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener kBufferListener = {BufferRelease};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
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

void SurfaceEnterOutput(void* data, wl_surface*, wl_output* o) { Self(data).SurfaceEnter(o, true); }
void SurfaceLeaveOutput(void* data, wl_surface*, wl_output* o) { Self(data).SurfaceEnter(o, false); }
const wl_surface_listener kSurfaceListener = {SurfaceEnterOutput, SurfaceLeaveOutput};

void DecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, uint32_t mode) {
    Self(data).DecorationMode(mode);
}
const zxdg_toplevel_decoration_v1_listener kDecorationListener = {DecorationConfigure};
#pragma GCC diagnostic pop

}  // namespace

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
    if (!Connected()) return false;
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
    Picture().Clear();
    // The compositor's frame where it offers one, else libdecor's; a
    // compositor that answers the ask for its own with client-side mode
    // draws none, and the window is made anew with libdecor's before
    // anything is drawn in it.
    bool offered = g.decorations != nullptr;
    if (!OpenToplevel(ChooseFrame(offered, false) == Frame::kClient)) return false;
    bool client_side = decoration_mode_ == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
    if (!frame_ && offered && ChooseFrame(offered, client_side) == Frame::kClient) {
        DestroyToplevel();
        configured_ = false;
        if (!OpenToplevel(true)) return false;
    }
    const OutputInfo* out = MainOutput();
    frame_us_ = out && out->refresh_mhz > 0 ? 1000000000ull / static_cast<unsigned>(out->refresh_mhz)
                                            : kDefaultFrameUs;
    UpdateLock();
    return true;
}

bool WaylandBackend::OpenToplevel(bool client_side) {
    if (!client_side || !MakeFrame()) MakeToplevel();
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
    return true;
}

void WaylandBackend::MakeToplevel() {
    Globals& g = conn_.globals;
    xdg_surface_ = xdg_wm_base_get_xdg_surface(g.wm_base, surface_);
    xdg_surface_add_listener(xdg_surface_, &kXdgSurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    xdg_toplevel_set_title(toplevel_, "Vantrel");
    xdg_toplevel_set_app_id(toplevel_, kAppId);
    decoration_mode_ = 0;
    if (g.decorations) {
        decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(g.decorations, toplevel_);
        zxdg_toplevel_decoration_v1_add_listener(decoration_, &kDecorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    if (fullscreen_) xdg_toplevel_set_fullscreen(toplevel_, nullptr);
    wl_surface_commit(surface_);
}

void WaylandBackend::DestroyToplevel() {
    if (frame_) DestroyFrame();
    if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    if (xdg_surface_) xdg_surface_destroy(xdg_surface_);
    decoration_ = nullptr;
    toplevel_ = nullptr;
    xdg_surface_ = nullptr;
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
    if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
    if (viewport_) wp_viewport_destroy(viewport_);
    DestroyToplevel();
    wl_surface_destroy(surface_);
    viewport_ = nullptr;
    fractional_ = nullptr;
    fraction_ = 0;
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
    int w, h;
    ConfiguredSize(w, h);
    TakeSize(w, h);
}

void WaylandBackend::ConfiguredSize(int& w, int& h) const {
    w = pending_w_;
    h = pending_h_;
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
}

void WaylandBackend::TakeSize(int w, int h) {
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
    if (!toplevel_ && !frame_) return;
    fullscreen_ = !fullscreen_;
    if (frame_) {
        FrameFullscreen(fullscreen_);
    } else if (fullscreen_) {
        xdg_toplevel_set_fullscreen(toplevel_, nullptr);
    } else {
        xdg_toplevel_unset_fullscreen(toplevel_);
    }
    UpdateLock();
    wl_display_flush(conn_.display);
}

void WaylandBackend::FreeIdleBuffers() {
    if (repaint_due_) return;
    for (Buffer& b : buffers_)
        if (b.buffer && !b.busy) FreeBuffer(b);
}

}  // namespace plat::wayland
