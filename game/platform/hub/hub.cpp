// SPDX-License-Identifier: GPL-2.0-or-later
// hub.cpp - the hub: start-up, waits, the polling and presenting policy,
// and the hand-over of host input to the modelled devices.
#include "platform/hub/hub.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/audio/audio.h"
#include "platform/core/machine.h"
#include "platform/devices/fm_chip.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse.h"
#include "platform/devices/speaker.h"
#include "platform/graphics/graph.h"
#include "platform/graphics/graph_layer.h"
#include "platform/hub/audio_output.h"
#include "platform/hub/private/keyboard_reads.h"
#include "platform/hub/runtime_hooks.h"
#include "platform/outputs/audio_log.h"

namespace plat {
namespace {

// Polls in a row that found nothing new before the next one may wait.
constexpr int kQuietPollsBeforeIdle = 64;
// The key a finger is on a screen that asks for a key.
constexpr uint8_t kTouchKey = 0x39;  // Space

struct Hub {
    Frame shown;
    bool present_pending = false;
    uint64_t last_present = 0;
    uint64_t input_seq = 0;
    uint64_t seen_input_seq = 0;
    int quiet_polls = 0;
    bool fm_fitted = true;
    bool debug_input = false;  // VANTREL_DEBUG names "input"
    bool told_key_drop = false;
    bool reads_key_calls = false;  // the game's last look at the keyboard was KeyPressed or ReadKey
    bool finger_key = false;       // the finger down is kTouchKey
    uint64_t finger_press_at = 0;  // when the finger's left button goes down; 0 when none waits
    bool finger_lifted = false;    // the finger was lifted before its press came
    bool tap_down = false;         // an on-screen key is down, its release owed
    uint8_t tap_code = 0;
    bool tap_extended = false;
};
Hub g_hub;

// A key flood has filled the keyboard's raw queue, which then drops its
// oldest keys; told once a run with VANTREL_DEBUG=input.
void TellKeyDrop() {
    if (!g_hub.debug_input || g_hub.told_key_drop) return;
    g_hub.told_key_drop = true;
    std::fprintf(stderr, "vantrel: input: the key queue is full (%zu bytes): its oldest keys are dropped\n",
                 kbd::kRawQueueBytes);
    std::fflush(stderr);
}

// Queues a raw key event, an E0h prefix first for an extended key.
void QueueKey(uint8_t code, bool extended) {
    ++g_hub.input_seq;
    bool kept = !extended || kbd::QueueRaw(0xE0);
    if (!kbd::QueueRaw(code) || !kept) TellKeyDrop();
}

// The on-screen key still down comes up.
void ReleaseTap() {
    if (!g_hub.tap_down) return;
    g_hub.tap_down = false;
    QueueKey(static_cast<uint8_t>(g_hub.tap_code | 0x80), g_hub.tap_extended);
}

// Presses the finger's left button once its frame behind the move is over
// (and lets it go again if the finger has already been lifted).
void FingerPressDue() {
    if (g_hub.finger_press_at == 0 || Now() < g_hub.finger_press_at) return;
    g_hub.finger_press_at = 0;
    HostButton(0, true);
    if (g_hub.finger_lifted) HostButton(0, false);
}

// Shortest time between two presents: a little under a display frame, so that
// a change made just after one present still shows within the next frame.
uint64_t PresentSpacing() {
    uint64_t frame = Host().FrameInterval();
    return frame - frame / 8;
}

// Folds the surface's changes into the shown frame; true when the picture changed.
bool FoldChanges() {
    Surface& s = Screen();
    if (!s.visible) return false;
    if (!TakeChanges(s, g_hub.shown)) return false;
    g_hub.present_pending = true;
    return true;
}

// When a pending present, the audio output, a finger's press or the end of
// a short press's hold falls due, or `limit` if that comes first.
uint64_t NextWake(uint64_t limit) {
    limit = std::min({limit, OutputWake(), mouse::NextChange(Now())});
    if (g_hub.finger_press_at != 0) limit = std::min(limit, g_hub.finger_press_at);
    if (!g_hub.present_pending) return limit;
    return std::min(limit, g_hub.last_present + PresentSpacing());
}

}  // namespace

void Start(Backend& backend, SoundOutput sound) {
    g_hub = Hub{};
    Attach(backend);
    kbd::Reset();
    speaker::Reset();
    audio::Reset();
    mouse::Reset();
    fm::Reset();
    g_hub.fm_fitted = sound != SoundOutput::Speaker;
    gfx::PowerOn();
    ResetRuntime();
    audio::Hold();
    const char* debug = std::getenv("VANTREL_DEBUG");
    audiolog::Configure(debug);
    g_hub.debug_input = audiolog::DebugNames(debug, "input");
    ResetOutput(sound != SoundOutput::Off);
}

bool FmChipFitted() { return g_hub.fm_fitted; }

void PresentIfChanged() {
    FoldChanges();
    if (!g_hub.present_pending) return;
    uint64_t now = Now();
    if (g_hub.last_present != 0 && now < g_hub.last_present + PresentSpacing()) return;
    Host().Present(g_hub.shown);
    g_hub.last_present = now;
    g_hub.present_pending = false;
}

void WaitFor(uint64_t us) {
    uint64_t deadline = GameTime() + us;
    SetGameTime(deadline);
    // Nothing the game does can change the sound before the wait's end.
    audio::QuietUntil(deadline);
    kbd::DeliverAll();
    KeepOutput();
    PresentIfChanged();
    while (Now() < deadline) {
        Host().WaitEvent(NextWake(deadline));
        FingerPressDue();
        // The BIOS takes keys as they come while the game waits.
        kbd::DeliverAll();
        KeepOutput();
        PresentIfChanged();
    }
}

void Poll() {
    Host().Pump();
    FingerPressDue();
    KeepOutput();
    bool active = FoldChanges() || g_hub.input_seq != g_hub.seen_input_seq || kbd::RawPending();
    PresentIfChanged();
    if (active) {
        g_hub.quiet_polls = 0;
    } else if (++g_hub.quiet_polls >= kQuietPollsBeforeIdle) {
        // Nothing moved: sleep until the host has input, or a present or the
        // audio output is due; with nothing due, until input alone. The
        // first such moment readies the sound outputs ahead of the first sound.
        ReadyOutputs();
        uint64_t wake = NextWake(UINT64_MAX);
        do {
            Host().WaitEvent(wake);
        } while (g_hub.input_seq == g_hub.seen_input_seq && Now() < wake);
        FingerPressDue();
        KeepOutput();
        PresentIfChanged();
        // Input that ended the sleep is news to the game: it gets a run of
        // polls to react before the next one may sleep again.
        if (g_hub.input_seq != g_hub.seen_input_seq) g_hub.quiet_polls = 0;
    }
    g_hub.seen_input_seq = g_hub.input_seq;
}

void HostKey(uint8_t code, bool extended) {
    ReleaseTap();
    QueueKey(code, extended);
}

void HostKeyTap(uint8_t code, bool extended) {
    ReleaseTap();
    QueueKey(code, extended);
    g_hub.tap_down = true;
    g_hub.tap_code = code;
    g_hub.tap_extended = extended;
}

void KeyboardLook(bool key_calls) { g_hub.reads_key_calls = key_calls; }

void DataPortRead(uint8_t value) {
    if (g_hub.tap_down && value == g_hub.tap_code) ReleaseTap();
}

void HostPointer(int x, int y) {
    ++g_hub.input_seq;
    mouse::Move(x, y);
}

void HostButton(uint8_t bit, bool down) {
    ++g_hub.input_seq;
    mouse::Button(bit, down, Now(), Host().FrameInterval());
}

void HostTouch(int x, int y, bool down) {
    HostPointer(x, y);
    if (down) {
        ReleaseTap();
        g_hub.finger_key = g_hub.reads_key_calls;
        if (g_hub.finger_key) {
            QueueKey(kTouchKey, false);
        } else {
            g_hub.finger_press_at = Now() + Host().FrameInterval();
            g_hub.finger_lifted = false;
        }
    } else if (g_hub.finger_key) {
        g_hub.finger_key = false;
        QueueKey(kTouchKey | 0x80, false);
    } else if (g_hub.finger_press_at != 0) {
        g_hub.finger_lifted = true;
    } else {
        HostButton(0, false);
    }
}

void HostQuit() {
    if (gfx::InGraphicsMode()) CloseGraph();
    Exit(0);
}

}  // namespace plat
