// SPDX-License-Identifier: GPL-2.0-or-later
// floor_window.cpp - the floor for the game's start-up: a bare SDL2 program
// that opens the window as the game does (borderless over the whole desktop,
// on SDL's window surface, no GPU, with the game's two settings that cost
// nothing), fills it with the title's blue, presents that one frame and
// waits for its end (SIGTERM or the window closed). bench/first_frame times
// it from outside beside the game.
#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // What costs any SDL2 program nothing to leave out, as the game leaves it
    // out, so that the floor is SDL's own: Xlib's parse of the locale's
    // compose table (no text is read), and, where no session bus runs,
    // libdbus's fork of dbus-launch to start one.
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string socket = std::string(runtime ? runtime : "") + "/bus";
    struct stat st = {};
    if (!(bus && *bus) && !(runtime && *runtime && stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)))
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Rect desk{0, 0, 640, 480};
    SDL_GetDisplayBounds(0, &desk);
    SDL_Window* window = SDL_CreateWindow("Floor", desk.x, desk.y, desk.w, desk.h,
                                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE);
    if (!window) return 1;
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) return 1;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0x00, 0x00, 0xAA));
    SDL_UpdateWindowSurface(window);
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) break;
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
