// SPDX-License-Identifier: GPL-2.0-or-later
// output_sdl.cpp - SDL2's audio device at whatever rate and buffer it grants,
// fed from the audio path on SDL's audio thread. SDL's driver is started
// ahead, so that the open at the first sound is the device's own alone. Unless
// SDL_AUDIODRIVER names a driver, SDL's PulseAudio driver is passed over: a
// PulseAudio or PipeWire server is played to on the game's own stream, and
// a server that did not answer that stream would keep SDL's driver waiting
// as long. A device that failed takes the driver with it: the server behind
// it may come back, and only a fresh start of the driver finds it again.
#include "platform/outputs/sdl/output_sdl.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/outputs/audio_log.h"

namespace plat {
namespace {

// 512 frames at 48 kHz: 10.7 ms a callback, which keeps the whole lag of the
// sound behind the game under 30 ms.
constexpr Uint16 kWantFrames = 512;

// Sound libraries (ALSA above all) write their complaints to stderr when a
// machine has no sound card. Without a device the game must simply run
// silent, so stderr is parked on /dev/null while the device is looked for;
// the program's own lines (the audio log) go to a copy of it taken before.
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

// Drivers SDL only opens when they are asked for by name.
bool OnlyByName(const char* driver) {
    return std::strcmp(driver, "disk") == 0 || std::strcmp(driver, "dummy") == 0;
}

class SdlAudio final : public ThreadedOutput {
public:
    explicit SdlAudio(uint64_t (*clock)()) : ThreadedOutput("sdl"), clock_(clock) {}

protected:
    bool ReadyAhead(Deadline, Format&, bool& made, std::string& why) override {
        made = false;
        QuietStderr quiet;
        if (!StartDriver(why)) return false;
        if (SDL_GetNumAudioDevices(0) != 0) return true;
        // A driver that lists no device is not kept started: SDL's ALSA
        // driver looks for new devices on a thread that wakes ten times a
        // second. The first sound starts it afresh and tries the default.
        SDL_AudioQuit();
        driver_ = false;
        why = "no output device";
        return false;
    }
    bool OpenDevice(Deadline deadline, Format& granted, std::string& why) override;
    void StartDevice() override { SDL_PauseAudioDevice(device_, 0); }
    bool StopDevice(bool lost) override;
    bool DeviceLost() override {
        SDL_AudioDeviceID device = device_.load(std::memory_order_acquire);
        return device != 0 && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
    }

private:
    bool StartDriver(std::string& why);
    static void SDLCALL Callback(void* self, Uint8* stream, int len);

    uint64_t (*const clock_)();
    bool driver_ = false;  // an audio driver of SDL's is started
    std::atomic<SDL_AudioDeviceID> device_{0};
};

void SDLCALL SdlAudio::Callback(void* self, Uint8* stream, int len) {
    auto* p = static_cast<SdlAudio*>(self);
    p->gate_.PullOrSilence(reinterpret_cast<int16_t*>(stream),
                           static_cast<size_t>(len) / (2 * sizeof(int16_t)), p->clock_());
}

bool SdlAudio::StartDriver(std::string& why) {
    if (driver_) return true;
    if (SdlDriverNamed()) {
        driver_ = SDL_AudioInit(nullptr) == 0;
    } else {
        for (int i = 0; i < SDL_GetNumAudioDrivers() && !driver_; ++i) {
            const char* name = SDL_GetAudioDriver(i);
            if (name == nullptr || std::strcmp(name, "pulseaudio") == 0 || OnlyByName(name)) continue;
            driver_ = SDL_AudioInit(name) == 0;
        }
    }
    if (!driver_) why = std::string("no audio driver of SDL's starts: ") + SDL_GetError();
    return driver_;
}

bool SdlAudio::OpenDevice(Deadline, Format& granted, std::string& why) {
    QuietStderr quiet;
    if (!StartDriver(why)) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = static_cast<int>(kRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kWantFrames;
    want.callback = Callback;
    want.userdata = this;
    // The rate as the device likes it: the audio path converts to any rate
    // itself. Format, channels and buffer size stay as asked.
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        why = std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "SDL") + ": " +
              SDL_GetError();
        SDL_AudioQuit();
        driver_ = false;
        return false;
    }
    device_.store(device, std::memory_order_release);
    audiolog::Note("sdl: device open on SDL's %s driver", SDL_GetCurrentAudioDriver());
    granted = {static_cast<uint32_t>(have.freq), have.samples};
    return true;
}

bool SdlAudio::StopDevice(bool lost) {
    SDL_AudioDeviceID device = device_.exchange(0);
    if (device != 0) SDL_CloseAudioDevice(device);
    if (lost && driver_) {
        SDL_AudioQuit();
        driver_ = false;
    }
    return false;
}

}  // namespace

bool SdlDriverNamed() {
    const char* named = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return named != nullptr && *named != '\0';
}

ThreadedOutput& SdlAudioOutput(uint64_t (*clock)()) {
    static SdlAudio output(clock);
    return output;
}

}  // namespace plat
