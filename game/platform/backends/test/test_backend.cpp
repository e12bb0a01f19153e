// test_backend.cpp - the virtual-clock back end that tests run the game on.
#include "platform/backends/test/test_backend.h"

#include <algorithm>
#include <memory>

#include "platform/backends/core/screenshot.h"
#include "platform/hub/platform.h"

namespace plat::test {
namespace {

std::unique_ptr<TestBackend> g_backend;
std::vector<PortAccess> g_ports;

void RecordPort(const PortAccess& a) { g_ports.push_back(a); }

void Schedule(uint64_t time, bool input, std::function<void()> action) {
    TestBackend& b = Current();
    TestBackend::Event e{time, b.next_order_++, input, std::move(action)};
    auto pos = std::upper_bound(b.events_.begin(), b.events_.end(), e,
                                [](const TestBackend::Event& a, const TestBackend::Event& c) {
                                    return a.time < c.time || (a.time == c.time && a.order < c.order);
                                });
    b.events_.insert(pos, std::move(e));
}

}  // namespace

void TestBackend::Advance(uint64_t t) {
    if (t > now_) now_ = t;
    if (now_ > opt_.time_limit) throw TimeLimit{};
}

bool TestBackend::RunDue(uint64_t t, bool stop_after_input) {
    bool had_input = false;
    while (!events_.empty() && events_.front().time <= t) {
        Event e = std::move(events_.front());
        events_.erase(events_.begin());
        Advance(e.time);
        e.action();
        if (e.input) {
            had_input = true;
            if (stop_after_input) break;
        }
    }
    return had_input;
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

void At(uint64_t time, std::function<void()> action) { Schedule(time, false, std::move(action)); }
void KeyDown(uint64_t time, uint8_t code, bool extended) {
    Schedule(time, true, [=] { HostKey(code, extended); });
}
void KeyUp(uint64_t time, uint8_t code, bool extended) {
    Schedule(time, true, [=] { HostKey(static_cast<uint8_t>(code | 0x80), extended); });
}
void KeyTap(uint64_t time, uint8_t code, uint64_t hold) {
    KeyDown(time, code);
    KeyUp(time + hold, code);
}
void PointerAt(uint64_t time, int x, int y) {
    Schedule(time, true, [=] { HostPointer(x, y); });
}
void ButtonDown(uint64_t time, uint8_t bit) {
    Schedule(time, true, [=] { HostButton(bit, true); });
}
void ButtonUp(uint64_t time, uint8_t bit) {
    Schedule(time, true, [=] { HostButton(bit, false); });
}
void Click(uint64_t time, uint8_t bit, uint64_t hold) {
    ButtonDown(time, bit);
    ButtonUp(time + hold, bit);
}
void CloseWindow(uint64_t time) {
    Schedule(time, true, [] { HostQuit(); });
}
void PrintScreen(uint64_t time, std::filesystem::path pictures) {
    Schedule(time, true, [pictures = std::move(pictures)] {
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
