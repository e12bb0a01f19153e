// SPDX-License-Identifier: GPL-2.0-or-later
// audio_win32.cpp - waveOut playback: a feeder thread keeps a few short
// buffers queued on the device, refilling each one from the audio path's pull
// API as the device hands it back. The hub opens the device at the first
// sound and closes it at rest; the feeder stops at once, and the device's
// reset and close, which can take tens of milliseconds, run on a thread of
// their own, as does the first making of the audio path's tables. A buffer
// the device refuses marks it lost.
#include "platform/backends/win32/audio_win32.h"

#include <windows.h>

#include <mmsystem.h>

#include <atomic>
#include <cstdint>

#include "platform/audio/audio.h"
#include "platform/backends/win32/steady_clock.h"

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
    HANDLE done = nullptr;  // signalled by the device whenever a buffer is played
    HANDLE thread = nullptr;
    HANDLE closer = nullptr;  // closes the device last stopped, or builds the tables ahead
    bool running = false;     // opened and fed
    bool prepared = false;    // the tables were asked for
    std::atomic<bool> stop{false};
    std::atomic<bool> lost{false};
    WAVEHDR headers[kBuffers] = {};
    int16_t samples[kBuffers][kFrames * kChannels] = {};
};
Device g_wave;

void Render(int16_t* out) { audio::Pull(out, kFrames, SteadyUs()); }

DWORD WINAPI Feed(void*) {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    while (!g_wave.stop.load()) {
        WaitForSingleObject(g_wave.done, INFINITE);
        for (WAVEHDR& h : g_wave.headers) {
            if (g_wave.stop.load()) break;
            if (!(h.dwFlags & WHDR_DONE)) continue;
            Render(reinterpret_cast<int16_t*>(h.lpData));
            h.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
            if (waveOutWrite(g_wave.out, &h, sizeof h) != MMSYSERR_NOERROR) {
                g_wave.lost = true;
                return 0;
            }
        }
    }
    return 0;
}

// Waits for the device last stopped to be closed: its buffers are used again.
void JoinCloser() {
    if (!g_wave.closer) return;
    WaitForSingleObject(g_wave.closer, INFINITE);
    CloseHandle(g_wave.closer);
    g_wave.closer = nullptr;
}

DWORD WINAPI Prepare(void*) {
    audio::Prepare(kRate);
    return 0;
}

DWORD WINAPI CloseDevice(void*) {
    waveOutReset(g_wave.out);
    for (WAVEHDR& h : g_wave.headers) waveOutUnprepareHeader(g_wave.out, &h, sizeof h);
    waveOutClose(g_wave.out);
    CloseHandle(g_wave.done);
    g_wave.out = nullptr;
    g_wave.done = nullptr;
    return 0;
}

}  // namespace

void PrepareAudio() {
    if (g_wave.prepared || g_wave.closer) return;  // a device came first
    g_wave.prepared = true;
    g_wave.closer = CreateThread(nullptr, 0, Prepare, nullptr, 0, nullptr);
}

bool OpenAudio() {
    if (g_wave.running) return true;
    JoinCloser();
    WAVEFORMATEX fmt = {};
    fmt.wFormatTag = WAVE_FORMAT_PCM;
    fmt.nChannels = kChannels;
    fmt.nSamplesPerSec = kRate;
    fmt.wBitsPerSample = 16;
    fmt.nBlockAlign = kChannels * 2;
    fmt.nAvgBytesPerSec = kRate * kChannels * 2;
    g_wave.done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!g_wave.done) return false;
    if (waveOutOpen(&g_wave.out, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(g_wave.done), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        g_wave.out = nullptr;
        CloseHandle(g_wave.done);
        g_wave.done = nullptr;
        return false;
    }
    g_wave.stop = false;
    g_wave.lost = false;
    audio::Start(kRate, kFrames);
    for (int i = 0; i < kBuffers; ++i) {
        WAVEHDR& h = g_wave.headers[i];
        h = {};
        h.lpData = reinterpret_cast<LPSTR>(g_wave.samples[i]);
        h.dwBufferLength = sizeof g_wave.samples[i];
        waveOutPrepareHeader(g_wave.out, &h, sizeof h);
        Render(g_wave.samples[i]);
        if (waveOutWrite(g_wave.out, &h, sizeof h) != MMSYSERR_NOERROR) g_wave.lost = true;
    }
    g_wave.thread = CreateThread(nullptr, 0, Feed, nullptr, 0, nullptr);
    g_wave.running = true;
    return true;
}

void CloseAudio() {
    if (!g_wave.running) return;
    g_wave.running = false;
    g_wave.stop = true;
    SetEvent(g_wave.done);
    if (g_wave.thread) {
        WaitForSingleObject(g_wave.thread, INFINITE);
        CloseHandle(g_wave.thread);
        g_wave.thread = nullptr;
    }
    // The feeder has ended: the audio path is no longer pulled from.
    g_wave.closer = CreateThread(nullptr, 0, CloseDevice, nullptr, 0, nullptr);
    if (!g_wave.closer) CloseDevice(nullptr);
}

bool AudioLost() { return g_wave.running && g_wave.lost.load(); }

}  // namespace plat::win32
