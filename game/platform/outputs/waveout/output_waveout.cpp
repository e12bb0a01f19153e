// SPDX-License-Identifier: GPL-2.0-or-later
// output_waveout.cpp - waveOut playback: a feeder thread keeps a few short
// buffers queued on the device, refilling each one from the audio path as
// the device hands it back. The device's open, reset and close, which can
// take tens of milliseconds, run on the output's own thread. A buffer the
// device refuses marks it lost.
#include "platform/outputs/waveout/output_waveout.h"

#include <windows.h>

#include <mmsystem.h>

#include <atomic>
#include <string>

namespace plat {
namespace {

// Three buffers of 10 ms: enough to ride out a late wake-up of the feeder,
// few enough that the sound trails the game by only some 30 ms more.
constexpr int kChannels = 2;
constexpr int kFrames = 480;
constexpr int kBuffers = 3;

class WaveOut final : public ThreadedOutput {
public:
    explicit WaveOut(uint64_t (*clock)()) : ThreadedOutput("waveout"), clock_(clock) {}

protected:
    bool OpenDevice(Deadline deadline, Format& granted, std::string& why) override;
    void StartDevice() override;
    bool StopDevice(bool lost) override;
    bool DeviceLost() override { return lost_.load(); }

private:
    static DWORD WINAPI Feed(void* self);
    void Render(WAVEHDR& h) { gate_.PullOrSilence(reinterpret_cast<int16_t*>(h.lpData), kFrames, clock_()); }
    bool Queue(WAVEHDR& h);

    uint64_t (*const clock_)();
    HWAVEOUT out_ = nullptr;
    HANDLE done_ = nullptr;  // signalled by the device whenever a buffer is played
    HANDLE feeder_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<bool> lost_{false};
    WAVEHDR headers_[kBuffers] = {};
    int16_t samples_[kBuffers][kFrames * kChannels] = {};
};

bool WaveOut::Queue(WAVEHDR& h) {
    if (waveOutWrite(out_, &h, sizeof h) == MMSYSERR_NOERROR) return true;
    lost_ = true;
    return false;
}

DWORD WINAPI WaveOut::Feed(void* self) {
    auto* w = static_cast<WaveOut*>(self);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    while (!w->stop_.load()) {
        WaitForSingleObject(w->done_, INFINITE);
        for (WAVEHDR& h : w->headers_) {
            if (w->stop_.load()) break;
            if (!(h.dwFlags & WHDR_DONE)) continue;
            w->Render(h);
            h.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
            if (!w->Queue(h)) return 0;
        }
    }
    return 0;
}

bool WaveOut::OpenDevice(Deadline, Format& granted, std::string& why) {
    WAVEFORMATEX fmt = {};
    fmt.wFormatTag = WAVE_FORMAT_PCM;
    fmt.nChannels = kChannels;
    fmt.nSamplesPerSec = kRate;
    fmt.wBitsPerSample = 16;
    fmt.nBlockAlign = kChannels * 2;
    fmt.nAvgBytesPerSec = kRate * kChannels * 2;
    done_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!done_) {
        why = "no event for the device";
        return false;
    }
    MMRESULT r = waveOutOpen(&out_, WAVE_MAPPER, &fmt, reinterpret_cast<DWORD_PTR>(done_), 0, CALLBACK_EVENT);
    if (r != MMSYSERR_NOERROR) {
        char text[MAXERRORLENGTH] = "";
        waveOutGetErrorTextA(r, text, sizeof text);
        why = text;
        out_ = nullptr;
        CloseHandle(done_);
        done_ = nullptr;
        return false;
    }
    lost_ = false;
    for (int i = 0; i < kBuffers; ++i) {
        WAVEHDR& h = headers_[i];
        h = {};
        h.lpData = reinterpret_cast<LPSTR>(samples_[i]);
        h.dwBufferLength = sizeof samples_[i];
        waveOutPrepareHeader(out_, &h, sizeof h);
    }
    granted = {kRate, kFrames};
    return true;
}

void WaveOut::StartDevice() {
    stop_ = false;
    for (WAVEHDR& h : headers_) {
        Render(h);
        if (!Queue(h)) return;
    }
    feeder_ = CreateThread(nullptr, 0, Feed, this, 0, nullptr);
}

bool WaveOut::StopDevice(bool) {
    stop_ = true;
    if (feeder_) {
        SetEvent(done_);
        WaitForSingleObject(feeder_, INFINITE);
        CloseHandle(feeder_);
        feeder_ = nullptr;
    }
    if (out_) {
        waveOutReset(out_);
        for (WAVEHDR& h : headers_) waveOutUnprepareHeader(out_, &h, sizeof h);
        waveOutClose(out_);
        out_ = nullptr;
    }
    if (done_) {
        CloseHandle(done_);
        done_ = nullptr;
    }
    return false;
}

}  // namespace

ThreadedOutput& WaveOutOutput(uint64_t (*clock)()) {
    static WaveOut output(clock);
    return output;
}

}  // namespace plat
