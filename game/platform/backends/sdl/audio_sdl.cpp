// SPDX-License-Identifier: GPL-2.0-or-later
// audio_sdl.cpp - the audio output: opened when the hub asks (at the first
// sound), straight to a PulseAudio server when one answers (audio_pulse),
// otherwise, or when SDL_AUDIODRIVER names one of SDL's drivers, on SDL2's
// audio device (ALSA and the rest) at whatever rate and buffer it grants, fed
// from the audio path's pull API on SDL's audio thread.
// Either is stopped at once and closed on a thread of its own: closing takes
// SDL some 20 ms. Starting SDL's audio subsystem takes some 20 ms too, so
// where no sound server answers it is started ahead with the audio path's
// tables, at the first wait for input: the first sound's open then takes only
// the device's 2 ms, well inside the audio path's lead. A device that failed
// takes the subsystem with it: the sound server it was connected to may come
// back, and only a fresh start of the subsystem connects to it again. Without
// a device the game is silent.
#include "platform/backends/sdl/audio_sdl.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/audio/audio.h"
#include "platform/backends/sdl/audio_pulse.h"
#include "platform/backends/sdl/steady_clock.h"

namespace plat::sdl {
namespace {

// 512 frames at 48 kHz: 10.7 ms a callback, which keeps the whole lag of the
// sound behind the game under 30 ms. PulseAudio's stream holds as much and
// asks for half of it at a time.
constexpr int kWantRate = 48000;
constexpr Uint16 kWantFrames = 512;

SDL_AudioDeviceID g_device = 0;
bool g_pulse = false;      // the output open is PulseAudio's stream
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

// A driver named for SDL is SDL's to open; otherwise the server is spoken
// to directly when one answers.
bool PulseFirst() {
    const char* named = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return named == nullptr || *named == '\0';
}

}  // namespace

void PrepareAudio() {
    if (g_prepared) return;
    g_prepared = true;
    audio::Prepare(kWantRate);
    QuietStderr quiet;
    // A stream already closing holds the client's state until its closer ends.
    JoinCloser();
    if (!PulseFirst() || !pulse::Answers()) StartSubsystem();
}

bool OpenAudio() {
    if (g_device != 0 || g_pulse) return true;
    JoinCloser();
    QuietStderr quiet;
    g_pulse = PulseFirst() && pulse::Open(kWantRate, kWantFrames / 2);
    if (g_pulse) return true;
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
    if (g_pulse) {
        pulse::Stop();
        g_pulse = false;
        StartCloser(pulse::Release);
        return;
    }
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

bool AudioLost() {
    if (g_pulse) return pulse::Lost();
    return g_device != 0 && SDL_GetAudioDeviceStatus(g_device) == SDL_AUDIO_STOPPED;
}

void FinishAudio() { JoinCloser(); }

}  // namespace plat::sdl
