// SPDX-License-Identifier: GPL-2.0-or-later
// host_linux.cpp - the Linux host: the Wayland back end on a Wayland desktop,
// the SDL one (X11, XWayland) otherwise, chosen once from the environment;
// VANTREL_DEBUG=video tells which and why on standard error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/backends/core/host.h"
#include "platform/backends/sdl/backend_sdl.h"
#include "platform/backends/wayland/backend_wayland.h"
#include "platform/outputs/audio_log.h"

namespace plat {
namespace {

void Write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

struct Choice {
    bool wayland = false;
    std::string why;
    bool x11_only = false;  // the compositor named was found wanting: SDL must not try it
};

// SDL_VIDEODRIVER decides when it is set: its first driver "wayland" is the
// native Wayland back end (SDL 2's own Wayland driver shows no picture
// without OpenGL), any other driver is SDL's. Else WAYLAND_DISPLAY alone
// means Wayland and DISPLAY alone X11. With both, Wayland when its
// compositor offers all the back end needs, for the picture at the output's
// real pixels, a locked pointer and a fraction of XWayland's memory and
// start-up; X11 through XWayland when it does not.
Choice ChooseVideo() {
    if (Set("SDL_VIDEODRIVER")) {
        std::string_view driver = std::getenv("SDL_VIDEODRIVER");
        std::string first(driver.substr(0, driver.find(',')));
        if (first == "wayland") return {true, "SDL_VIDEODRIVER names wayland"};
        return {false, "SDL_VIDEODRIVER names SDL's driver '" + first + "'"};
    }
    bool wayland = Set("WAYLAND_DISPLAY"), x11 = Set("DISPLAY");
    if (wayland && !x11) return {true, "WAYLAND_DISPLAY is set and DISPLAY is not"};
    if (!wayland) return {false, "WAYLAND_DISPLAY is not set"};
    std::string missing = wayland::WaylandMissing();
    if (missing.empty())
        return {true, "WAYLAND_DISPLAY and DISPLAY are set and the compositor has what it needs"};
    if (!missing.empty() && missing.back() == '\n') missing.pop_back();
    return {false, "WAYLAND_DISPLAY and DISPLAY are set, but " + missing.substr(missing.find(' ') + 1), true};
}

}  // namespace

Backend& HostBackend(const HostSettings& settings) {
    static Backend& backend = [&]() -> Backend& {
        Choice choice = ChooseVideo();
        if (audiolog::DebugNames(std::getenv("VANTREL_DEBUG"), "video"))
            Write(stderr, std::string("vantrel: video: ") + (choice.wayland ? "wayland" : "sdl") + ": " +
                              choice.why + "\n");
        if (choice.wayland) return wayland::WaylandHost(settings);
        // SDL 3 (under sdl2-compat) tries its Wayland driver first, and a
        // compositor that never answers would hold it there.
        if (choice.x11_only) sdl::KeepToX11();
        return sdl::SdlHost(settings);
    }();
    return backend;
}

void HostMessage(std::string_view text, bool error) { Write(error ? stderr : stdout, text); }

}  // namespace plat
