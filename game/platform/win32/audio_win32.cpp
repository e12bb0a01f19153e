// audio_win32.cpp - waveOut playback: a feeder thread keeps a few short
// buffers queued on the device, refilling each one as the device hands it back.
#include "audio_win32.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace plat::win32 {
namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 512;   // about 10.7 ms per buffer
constexpr int kBuffers = 4;    // about 43 ms queued in all

struct Device {
    HWAVEOUT out = nullptr;
    HANDLE done = nullptr;     // signalled by the device whenever a buffer is played
    HANDLE thread = nullptr;
    std::atomic<bool> stop{false};
    WAVEHDR headers[kBuffers] = {};
    int16_t samples[kBuffers][kFrames] = {};
};
Device D;

// Renders the next kFrames mono samples. The modelled devices are not yet
// wired to the host: they play silence.
void Render(int16_t* out) { std::memset(out, 0, sizeof(int16_t) * kFrames); }

DWORD WINAPI Feed(void*) {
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
    fmt.nChannels = 1;
    fmt.nSamplesPerSec = kRate;
    fmt.wBitsPerSample = 16;
    fmt.nBlockAlign = 2;
    fmt.nAvgBytesPerSec = kRate * 2;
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
    CloseHandle(D.done);
    D.done = nullptr;
}

}  // namespace plat::win32
