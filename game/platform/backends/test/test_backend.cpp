// SPDX-License-Identifier: GPL-2.0-or-later
// test_backend.cpp - the virtual-clock back end that tests run the game on.
#include "platform/backends/test/test_backend.h"

#include <algorithm>
#include <memory>

#include "platform/audio/audio.h"
#include "platform/backends/core/screenshot.h"
#include "platform/hub/hub.h"

namespace plat::test {
namespace {

// Runs the game against a clock that moves only when the program waits, so a scripted run takes no
// real time. The script functions queue actions in the current back end's time-ordered event list;
// Pump and WaitEvent take them from the front, move the clock to their times and hand the input to
// the hub. Moving the clock also makes the audio device's callbacks that have fallen due. Fresh
// replaces the back end along with its queued events, so a test scripts its input after calling
// it.
std::unique_ptr<TestBackend> g_backend;
std::vector<PortAccess> g_ports;

void RecordPort(const PortAccess& a) { g_ports.push_back(a); }

// The order number breaks ties: two events at the same time run in the order they were scheduled.
void Schedule(uint64_t time, std::function<void()> action) {
    TestBackend& b = Current();
    TestBackend::Event e{time, b.next_order_++, std::move(action)};
    auto pos = std::upper_bound(b.events_.begin(), b.events_.end(), e,
                                [](const TestBackend::Event& a, const TestBackend::Event& c) {
                                    return a.time < c.time || (a.time == c.time && a.order < c.order);
                                });
    b.events_.insert(pos, std::move(e));
}

}  // namespace

// The test's own device goes last, after the outputs it is to stand behind. The list is read from
// opt_, since `o` has been moved from by then.
TestBackend::TestBackend(Options o) : opt_(std::move(o)), outputs_(opt_.outputs_before) {
    outputs_.push_back(&output_);
}

// The try is recorded even when it fails; audio_opens_ counts only in Run.
void TestOutput::Open() {
    be_.audio_tries_.push_back(be_.now_);
    phase_ = be_.opt_.audio_device ? Phase::Ready : Phase::Failed;
}

Output::Format TestOutput::Granted() const {
    // A device that is only marked open still grants 10 ms callbacks.
    return {kAudioRate, be_.opt_.audio_frames ? be_.opt_.audio_frames : 480};
}

void TestOutput::Run() {
    phase_ = Phase::Running;
    be_.audio_open_ = true;
    be_.audio_lost_ = false;
    ++be_.audio_opens_;
    be_.audio_next_ = be_.now_;
    be_.audio_stall_ = be_.opt_.audio_start_delay;
}

void TestOutput::Close() {
    phase_ = Phase::Idle;
    be_.audio_open_ = false;
}

bool TestOutput::Lost() { return be_.audio_open_ && be_.audio_lost_; }

void TestBackend::PullAudio(uint64_t t) {
    // A jump past the time limit pulls nothing: Advance throws for it anyway, and a huge deadline
    // would otherwise mean a near-endless run of callbacks.
    if (!opt_.audio_frames || t > opt_.time_limit) return;
    std::vector<int16_t> buf(2 * opt_.audio_frames);
    while (audio_open_ && !audio_lost_ && audio_next_ <= t) {
        plat::audio::Pull(buf.data(), opt_.audio_frames, audio_next_);
        callbacks_.emplace_back(audio_next_, audio_.size());
        for (uint32_t i = 0; i < opt_.audio_frames; ++i) audio_.push_back(buf[2 * i]);
        uint64_t period = uint64_t{opt_.audio_frames} * 1000000 / kAudioRate;
        // 480 frames give a period of 10000 us. A longer start delay stretches only the first gap
        // after an open, as it is cleared at once.
        audio_next_ += std::max(period, audio_stall_);
        audio_stall_ = 0;
    }
}

double TestBackend::SampleTime(size_t i) const {
    // Finds the last callback that starts at or before sample `i`, so at least one must have run.
    // With callbacks (0, 0) and (10000, 480), sample 600 is 120 samples into the second: 10000 +
    // 2500 = 12500 us.
    auto after =
        std::upper_bound(callbacks_.begin(), callbacks_.end(), i,
                         [](size_t v, const std::pair<uint64_t, size_t>& c) { return v < c.second; });
    const auto& c = *(after - 1);
    return static_cast<double>(c.first) + static_cast<double>(i - c.second) * 1e6 / kAudioRate;
}

void TestBackend::Advance(uint64_t t) {
    PullAudio(t);
    // The clock never goes back: an event scheduled in the past runs at the present time.
    if (t > now_) now_ = t;
    if (now_ > opt_.time_limit) throw TimeLimit{};
}

bool TestBackend::RunDue(uint64_t t, bool stop_after_one) {
    bool ran = false;
    while (!events_.empty() && events_.front().time <= t) {
        // Taken off the list before it runs, since the action may schedule more events or pump
        // again, and either changes the vector.
        Event e = std::move(events_.front());
        events_.erase(events_.begin());
        Advance(e.time);
        e.action();
        ran = true;
        if (stop_after_one) break;
    }
    return ran;
}

void TestBackend::Pump() { RunDue(now_, false); }

void TestBackend::WaitEvent(uint64_t deadline) {
    if (RunDue(deadline, true)) return;
    Advance(deadline);
}

void TestBackend::Present(const Frame& frame) {
    presents_.push_back(now_);
    last_frame_ = frame;
}

TestBackend& Fresh(Options options) {
    g_backend = std::make_unique<TestBackend>(options);
    g_ports.clear();
    // Set before Start, so that port accesses made while starting are recorded too.
    SetPortListener(options.record_ports ? RecordPort : nullptr);
    Start(*g_backend, options.sound);
    return *g_backend;
}

TestBackend& Current() {
    if (!g_backend) Fresh();
    return *g_backend;
}

int RunUntilHalt(const std::function<void()>& program) {
    try {
        program();
    } catch (const Halted& h) {
        return h.code;
    }
    return -1;
}

void At(uint64_t time, std::function<void()> action) { Schedule(time, std::move(action)); }
void KeyDown(uint64_t time, uint8_t code, bool extended) {
    Schedule(time, [=] { HostKey(code, extended); });
}
void KeyUp(uint64_t time, uint8_t code, bool extended) {
    // A key's break code is its make code with the top bit set: 0x1E becomes 0x9E.
    Schedule(time, [=] { HostKey(static_cast<uint8_t>(code | 0x80), extended); });
}
void KeyTap(uint64_t time, uint8_t code, uint64_t hold) {
    KeyDown(time, code);
    KeyUp(time + hold, code);
}
void PointerAt(uint64_t time, int x, int y) {
    Schedule(time, [=] { HostPointer(x, y); });
}
void ButtonDown(uint64_t time, uint8_t bit) {
    Schedule(time, [=] { HostButton(bit, true); });
}
void ButtonUp(uint64_t time, uint8_t bit) {
    Schedule(time, [=] { HostButton(bit, false); });
}
void Click(uint64_t time, uint8_t bit, uint64_t hold) {
    ButtonDown(time, bit);
    ButtonUp(time + hold, bit);
}
void Tap(uint64_t time, int x, int y, uint64_t hold) {
    Schedule(time, [=] { HostTouch(x, y, true); });
    Schedule(time + hold, [=] { HostTouch(x, y, false); });
}
void ScreenKey(uint64_t time, uint8_t code) {
    Schedule(time, [=] { HostKeyTap(code, false); });
}
void CloseWindow(uint64_t time) {
    Schedule(time, [] { HostQuit(); });
}
void PrintScreen(uint64_t time, std::filesystem::path pictures) {
    // The frame is read when the event runs, not when it is scheduled.
    Schedule(time, [pictures = std::move(pictures)] {
        std::vector<uint32_t> argb(static_cast<size_t>(kWidth) * kHeight);
        FrameToArgb(Current().last_frame_, argb.data(), kWidth);
        backends::SaveShot(argb.data(), [pictures] { return pictures; });
    });
}

uint64_t Now() { return Current().now_; }
const std::string& Output() { return Current().out_; }
const std::vector<PortAccess>& Ports() { return g_ports; }
void ClearPorts() { g_ports.clear(); }

std::vector<std::pair<uint16_t, uint8_t>> PortWrites() {
    std::vector<std::pair<uint16_t, uint8_t>> w;
    for (const auto& a : g_ports)
        if (a.write) w.emplace_back(a.port, a.value);
    return w;
}

}  // namespace plat::test
