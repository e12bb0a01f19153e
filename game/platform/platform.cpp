// platform.cpp - the hub: time, the polling and presenting policy, and the
// hand-over of host input to the modelled devices.
#include "platform.h"

#include <algorithm>

#include "audio.h"
#include "graph.h"
#include "graph_internal.h"
#include "keyboard.h"
#include "mouse_state.h"
#include "runtime.h"
#include "runtime_internal.h"
#include "speaker.h"
#ifdef VANTREL_FM_CHIP
#include "fm_chip.h"
#endif

namespace plat {
namespace {

// Game time may lag the clock by this much and still run on from where the
// last wait ended: the short drawing between two waits does not stretch them.
constexpr uint64_t kGameTimeSlack = 8000;
// Polls in a row that found nothing new before the next one may wait.
constexpr int kQuietPollsBeforeIdle = 64;

struct Hub {
    Backend* host = nullptr;
    uint64_t game_time = 0;
    Frame shown;
    bool present_pending = false;
    uint64_t last_present = 0;
    uint64_t input_seq = 0;
    uint64_t seen_input_seq = 0;
    int quiet_polls = 0;
};
Hub H;

}  // namespace

void Start(Backend& backend) {
    H = Hub{};
    H.host = &backend;
    H.game_time = backend.Now();
    kbd::Reset();
    speaker::Reset();
    audio::Reset();
    mouse::Reset();
#ifdef VANTREL_FM_CHIP
    fm::Reset();
#endif
    gfx::ResetGraphState();
    ResetRuntime();
}

Backend& Host() { return *H.host; }
uint64_t Now() { return H.host->Now(); }

uint64_t GameTime() {
    uint64_t now = Now();
    if (now > H.game_time + kGameTimeSlack) H.game_time = now;
    return H.game_time;
}

// Shortest time between two presents: a little under a display frame, so that
// a change made just after one present still shows within the next frame.
static uint64_t PresentSpacing() {
    uint64_t frame = H.host->FrameInterval();
    return frame - frame / 8;
}

// Folds the surface's changes into the shown frame; true when the picture changed.
static bool FoldChanges() {
    Surface& s = Screen();
    if (!s.visible) return false;
    if (!TakeChanges(s, H.shown)) return false;
    H.present_pending = true;
    return true;
}

void PresentIfChanged() {
    FoldChanges();
    if (!H.present_pending) return;
    uint64_t now = Now();
    if (H.last_present != 0 && now < H.last_present + PresentSpacing()) return;
    H.host->Present(H.shown);
    H.last_present = now;
    H.present_pending = false;
}

// When a pending present falls due, or `limit` if that comes first.
static uint64_t NextWake(uint64_t limit) {
    if (!H.present_pending) return limit;
    return std::min(limit, H.last_present + PresentSpacing());
}

void WaitFor(uint64_t us) {
    uint64_t deadline = GameTime() + us;
    H.game_time = deadline;
    kbd::DeliverAll();
    PresentIfChanged();
    while (Now() < deadline) {
        H.host->WaitUntil(NextWake(deadline), false);
        // The BIOS takes keys as they come while the game waits.
        kbd::DeliverAll();
        PresentIfChanged();
    }
}

void Poll() {
    H.host->Pump();
    bool active = FoldChanges() || H.input_seq != H.seen_input_seq || kbd::RawPending();
    PresentIfChanged();
    if (active) {
        H.quiet_polls = 0;
    } else if (++H.quiet_polls >= kQuietPollsBeforeIdle) {
        // Nothing moved: sleep until the host has something, or a frame is due.
        H.host->WaitUntil(NextWake(Now() + H.host->FrameInterval()), true);
        PresentIfChanged();
        // Input that ended the sleep is news to the game: it gets a run of
        // polls to react before the next one may sleep again.
        if (H.input_seq != H.seen_input_seq) H.quiet_polls = 0;
    }
    H.seen_input_seq = H.input_seq;
}

void HostKey(uint8_t code, bool extended) {
    ++H.input_seq;
    if (extended) kbd::QueueRaw(0xE0);
    kbd::QueueRaw(code);
}

void HostPointer(int x, int y) {
    ++H.input_seq;
    mouse::Move(x, y);
}

void HostButton(uint8_t bit, bool down) {
    ++H.input_seq;
    mouse::Button(bit, down, Now());
}

void HostQuit() {
    if (gfx::G.active) CloseGraph();
    Halt(0);
}

uint64_t InputSequence() { return H.input_seq; }

}  // namespace plat
