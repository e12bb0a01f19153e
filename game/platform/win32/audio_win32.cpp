// audio_win32.cpp - waveOut playback: a feeder thread keeps a few short
// buffers queued on the device, refilling each one from the audio path's pull
// API as the device hands it back.
#include "audio_win32.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cstdint>

#include "audio.h"

namespace plat::win32 {
namespace {

// Three buffers of 10 ms: enough to ride out a late wake-up of the feeder,
// few enough that the sound trails the game by only some 30 ms more.
constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kFrames = 480;
constexpr int kBuffers = 3;

struct Device {
    HWAVEOUT out = nullptr;
    HANDLE done = nullptr;     // signalled by the device whenever a buffer is played
    HANDLE thread = nullptr;
    std::atomic<bool> stop{false};
    WAVEHDR headers[kBuffers] = {};
    int16_t samples[kBuffers][kFrames * kChannels] = {};
};
Device D;

void Render(int16_t* out) { audio::Pull(out, kFrames); }

DWORD WINAPI Feed(void*) {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    while (!D.stop.load()) {
        WaitForSingleObject(D.done, INFINITE);
        for (WAVEHDR& h : D.headers) {
            if (D.stop.load()) break;
            if (!(h.dwFlags & WHDR_DONE)) continue;
            Render(reinterpret_cast<int16_t*>(h.lpData));
            h.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
            waveOutWrite(D.out, &h, sizeof h);
        }
    }
    return 0;
}

}  // namespace

void OpenAudio() {
    if (D.out) return;
    WAVEFORMATEX fmt = {};
    fmt.wFormatTag = WAVE_FORMAT_PCM;
    fmt.nChannels = kChannels;
    fmt.nSamplesPerSec = kRate;
    fmt.wBitsPerSample = 16;
    fmt.nBlockAlign = kChannels * 2;
    fmt.nAvgBytesPerSec = kRate * kChannels * 2;
    D.done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!D.done) return;
    if (waveOutOpen(&D.out, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(D.done), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        D.out = nullptr;
        CloseHandle(D.done);
        D.done = nullptr;
        return;
    }
    D.stop = false;
    audio::Start(kRate, kFrames);
    for (int i = 0; i < kBuffers; ++i) {
        WAVEHDR& h = D.headers[i];
        h = {};
        h.lpData = reinterpret_cast<LPSTR>(D.samples[i]);
        h.dwBufferLength = sizeof D.samples[i];
        waveOutPrepareHeader(D.out, &h, sizeof h);
        Render(D.samples[i]);
        waveOutWrite(D.out, &h, sizeof h);
    }
    D.thread = CreateThread(nullptr, 0, Feed, nullptr, 0, nullptr);
}

void CloseAudio() {
    if (!D.out) return;
    D.stop = true;
    SetEvent(D.done);
    if (D.thread) {
        WaitForSingleObject(D.thread, INFINITE);
        CloseHandle(D.thread);
        D.thread = nullptr;
    }
    waveOutReset(D.out);
    for (WAVEHDR& h : D.headers) waveOutUnprepareHeader(D.out, &h, sizeof h);
    waveOutClose(D.out);
    D.out = nullptr;
    audio::Stop();
    CloseHandle(D.done);
    D.done = nullptr;
}

}  // namespace plat::win32
