// SPDX-License-Identifier: GPL-2.0-or-later
// wayland_host.h - what the Wayland back end's files share: the connection
// and its globals (backend_wayland.cpp), the window and its shared-memory
// buffers (window.cpp), its frame where the back end draws it (frame.cpp),
// the seat (seat.cpp), and the back end's class, whose members each of them
// implements.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/core/fit.h"
#include "platform/backends/core/host.h"
#include "platform/backends/core/host_base.h"
#include "platform/backends/core/host_keys.h"
#include "platform/backends/sdl/pictures_xdg.h"
#include "platform/backends/sdl/sound_outputs.h"
#include "platform/backends/sdl/steady_clock.h"
#include "platform/backends/wayland/keymap.h"
#include "platform/backends/wayland/picture_area.h"
#include "platform/hub/hub.h"

struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct zwp_relative_pointer_manager_v1;
struct zwp_relative_pointer_v1;
struct zwp_pointer_constraints_v1;
struct zwp_locked_pointer_v1;
struct libdecor;
struct libdecor_frame;
struct libdecor_configuration;

namespace plat::wayland {

using backends::Layout;
using backends::Point;
using sdl::SteadyUs;

constexpr uint64_t kDefaultFrameUs = 16667;
// Longer waits than this (a day) are waits for input alone.
constexpr uint64_t kForeverUs = 86400ull * 1000000;
// How long the compositor has to answer at start-up (the globals, the
// outputs' modes, the window's first configure): one that connects and
// never answers must not hold the game.
constexpr uint64_t kAnswerUs = 1000000;
// A wait longer than this is a picture at rest (the title, a held shot):
// the buffers the compositor has released are given back meanwhile.
constexpr int64_t kRestUs = 500000;

void Write(std::FILE* stream, std::string_view text);

// The display as WAYLAND_DISPLAY names it, for the lines that name it.
std::string DisplayName();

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

// A connection with its globals bound and their first events in.
struct Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    Globals globals;
};

enum class Answer { kDone, kClosed, kSilent };

// Dispatches the connection's events until `done` is set, the connection
// fails or `deadline` (SteadyUs() time) passes.
Answer DispatchUntil(wl_display* d, const bool& done, uint64_t deadline);

// A roundtrip that waits at most until `deadline`.
Answer Roundtrip(wl_display* d, uint64_t deadline);

// The line that tells how the compositor failed to answer.
std::string AnswerLine(Answer a);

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

void FreeBuffer(Buffer& b);
// A buffer of w x h pixels (XRGB) in shared memory, in place of `b`'s.
bool MakeBuffer(wl_shm* shm, Buffer& b, int w, int h);

// The seat's listener (seat.cpp), given to the seat as it is bound.
const wl_seat_listener* SeatListener();

// The back end: the connection and the wait loop in backend_wayland.cpp, the
// window in window.cpp and its frame in frame.cpp, the seat in seat.cpp.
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
    // The compositor's answer to the ask for its frame (xdg-decoration).
    void DecorationMode(uint32_t mode) { decoration_mode_ = mode; }
    // libdecor's configure: the content's size and state, taken as the
    // window's, and committed with the frame's.
    void FrameConfigured(libdecor_frame* frame, libdecor_configuration* configuration);
    // Commits the window's surface, as libdecor asks when its frame changed.
    void CommitSurface();
    void SurfaceEnter(wl_output* output, bool enter);
    // The scale the picture is drawn at has changed: drawn anew at the new one.
    void ScaleChanged();
    void PreferredScale(uint32_t scale120) {
        fraction_ = scale120;
        ScaleChanged();
    }
    void Capabilities(uint32_t caps);
    // `surface` is the one the pointer came over: the window's, or one of
    // libdecor's frame, whose pointer events are the frame's own.
    void PointerEnter(uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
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

    // Connects and binds the globals, once; false (the line written) when
    // the compositor lacks what the back end needs.
    bool Connected();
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
    // Makes the window's toplevel with its frame, then waits for its first
    // configure; false (the line written, the window closed) when the
    // compositor does not answer.
    bool OpenToplevel(bool client_side);
    // The toplevel on xdg-shell alone, with the compositor's frame where it
    // offers one.
    void MakeToplevel();
    void DestroyToplevel();
    // The window's size from its configure (pending_w_, pending_h_), or
    // the back end's own where the compositor leaves it to the window.
    void ConfiguredSize(int& w, int& h) const;
    // The window configured at w x h surface units, drawn anew if need be.
    void TakeSize(int w, int h);
    // libdecor (frame.cpp): its context, made once, on the first window that
    // needs it; the toplevel made by libdecor with its frame (false where
    // either cannot be made); the frame destroyed; full screen asked for or
    // left; its events dispatched, without waiting; the fd it waits on
    // besides the connection's (-1 for none).
    bool Decor();
    bool MakeFrame();
    void DestroyFrame();
    void FrameFullscreen(bool full);
    int DispatchFrame();
    int FrameFd() const;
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
    uint32_t decoration_mode_ = 0;  // as the compositor answered; 0 before it has
    libdecor* decor_ = nullptr;     // made where a window needs it
    bool decor_tried_ = false;
    libdecor_frame* frame_ = nullptr;      // the window's toplevel where libdecor draws its frame
    bool frame_full_ = false;              // its last configure was full screen
    int floating_w_ = 0, floating_h_ = 0;  // its last size as a window, in surface units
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
    bool pointer_in_ = false;          // the pointer is over the window, not its frame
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

// The back end a listener's data names.
inline WaylandBackend& Self(void* data) { return *static_cast<WaylandBackend*>(data); }

}  // namespace plat::wayland
