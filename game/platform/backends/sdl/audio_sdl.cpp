// audio_sdl.cpp - the SDL2 audio device: opened when the platform starts,
// at whatever rate and buffer the device grants, and fed from the audio
// path's pull API on SDL's audio thread. Without a device the game is silent.
#include "platform/backends/sdl/audio_sdl.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/audio/audio.h"
#include "platform/backends/sdl/steady_clock.h"

namespace plat::sdl {
namespace {

// 512 frames at 48 kHz: 10.7 ms a callback, which keeps the whole lag of the
// sound behind the game under 30 ms.
constexpr int kWantRate = 48000;
constexpr Uint16 kWantFrames = 512;

SDL_AudioDeviceID g_device = 0;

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

}  // namespace

void OpenAudio() {
    if (g_device != 0) return;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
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
        return;
    }
    audio::Start(static_cast<uint32_t>(have.freq), have.samples);
    SDL_PauseAudioDevice(g_device, 0);
}

void CloseAudio() {
    if (g_device == 0) return;
    SDL_CloseAudioDevice(g_device);  // returns once the callback has ended
    g_device = 0;
    audio::Stop();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace plat::sdl
