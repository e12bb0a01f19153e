// SPDX-License-Identifier: GPL-2.0-or-later
// audio_sdl.cpp - the SDL2 audio device: opened when the hub asks (at the
// first sound), at whatever rate and buffer the device grants, and fed from
// the audio path's pull API on SDL's audio thread. Closing takes SDL some
// 20 ms, so the callback is stopped at once and the device closed on a thread
// of its own. Starting SDL's audio subsystem (connecting to the sound server)
// takes some 20 ms, so it is started ahead with the audio path's tables, at
// the first wait for input: the first sound's open then takes only the
// device's 2 ms, well inside the audio path's lead. A device that failed takes the
// subsystem with it: the sound server it was connected to may come back, and
// only a fresh start of the subsystem connects to it again. Without a device
// the game is silent.
#include "platform/backends/sdl/audio_sdl.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/audio/audio.h"
#include "platform/backends/sdl/steady_clock.h"

namespace plat::sdl {
namespace {

// 512 frames at 48 kHz: 10.7 ms a callback, which keeps the whole lag of the
// sound behind the game under 30 ms.
constexpr int kWantRate = 48000;
constexpr Uint16 kWantFrames = 512;

SDL_AudioDeviceID g_device = 0;
bool g_subsystem = false;  // the audio subsystem is started
bool g_prepared = false;   // the subsystem was started ahead
std::thread g_closer;      // closes the device last stopped

// Sound libraries (ALSA above all) write their complaints to stderr when a
// machine has no sound card. Without a device the game must simply run
// silent, so stderr is parked on /dev/null while the device is looked for.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

void SDLCALL Callback(void*, Uint8* stream, int len) {
    audio::Pull(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / (2 * sizeof(int16_t)),
                SteadyUs());
}

// Waits for the device last stopped to be closed: SDL opens and closes
// devices one at a time.
void JoinCloser() {
    if (g_closer.joinable()) g_closer.join();
}

// Runs `work` as the next closer; a program that returns from main waits for it.
template <class Work>
void StartCloser(Work work) {
    static const bool joined_at_exit = std::atexit(JoinCloser) == 0;
    (void)joined_at_exit;
    g_closer = std::thread(std::move(work));
}

bool StartSubsystem() {
    if (g_subsystem) return true;
    g_subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return g_subsystem;
}

}  // namespace

void PrepareAudio() {
    if (g_prepared) return;
    g_prepared = true;
    audio::Prepare(kWantRate);
    QuietStderr quiet;
    StartSubsystem();
}

bool OpenAudio() {
    if (g_device != 0) return true;
    JoinCloser();
    QuietStderr quiet;
    if (!StartSubsystem()) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = kWantRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kWantFrames;
    want.callback = Callback;
    // The rate as the device likes it: the audio path converts to any rate
    // itself. Format, channels and buffer size stay as asked.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (g_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_subsystem = false;
        return false;
    }
    audio::Start(static_cast<uint32_t>(have.freq), have.samples);
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void CloseAudio() {
    if (g_device == 0) return;
    // The callback runs under the device's lock and not while paused: once
    // this returns, the audio path is no longer pulled from.
    SDL_PauseAudioDevice(g_device, 1);
    bool lost = AudioLost();
    if (lost) g_subsystem = false;
    StartCloser([device = g_device, lost] {
        SDL_CloseAudioDevice(device);
        if (lost) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    });
    g_device = 0;
}

bool AudioLost() { return g_device != 0 && SDL_GetAudioDeviceStatus(g_device) == SDL_AUDIO_STOPPED; }

void FinishAudio() { JoinCloser(); }

}  // namespace plat::sdl
