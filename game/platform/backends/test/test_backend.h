// SPDX-License-Identifier: GPL-2.0-or-later
// test_backend.h - a back end for tests: a virtual clock that waits take no
// real time to advance, host input scripted at virtual times, a record of
// every port access and of what was printed, an audio device that pulls at
// virtual time, and Halt handed back to the test as an exit code instead of
// ending the process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/hub/hub.h"
#include "platform/hub/port_trace.h"
#include "platform/outputs/output.h"

namespace plat::test {

constexpr uint64_t kMs = 1000;  // virtual time is in microseconds

struct Options {
    bool display = true;                              // a screen can be opened
    bool pointer = true;                              // a pointing device is present
    uint32_t time_of_day = 4242;                      // what Randomize seeds from
    uint64_t time_limit = 24ull * 3600 * 1000 * kMs;  // a run past this throws TimeLimit
    bool record_ports = true;
    SoundOutput sound = SoundOutput::Fm;  // what plat::Start is given
    // The audio output: whether one can be opened, and the frames of each
    // callback of a device that pulls from the audio path at kAudioRate as
    // the virtual clock runs (0: the output is only marked open or closed).
    bool audio_device = true;
    uint32_t audio_frames = 0;
    // Time from an open to the device's second callback, the first coming
    // at once: a sound server that holds a new stream (at least a period).
    uint64_t audio_start_delay = 0;
    // Outputs tried before the test's own device, in this order.
    std::vector<Output*> outputs_before = {};
};

constexpr uint32_t kAudioRate = 48000;

// Thrown by Halt: the program ended with `code`.
struct Halted {
    int code;
};
// Thrown when the virtual clock passes Options::time_limit (a program stuck waiting).
struct TimeLimit {};

class TestBackend;

// The test back end's audio device: opens at once (or fails at once without
// a device) and, with Options::audio_frames, pulls at virtual time as the
// clock runs.
class TestOutput final : public Output {
public:
    explicit TestOutput(TestBackend& backend) : be_(backend) {}
    const char* Name() const override { return "test"; }
    void Open() override;
    Phase Poll() override { return phase_; }
    Format Granted() const override;
    void Run() override;
    void Close() override;
    bool Lost() override;
    std::string Why() const override { return "no device"; }

private:
    TestBackend& be_;
    Phase phase_ = Phase::Idle;
};

class TestBackend final : public Backend {
public:
    explicit TestBackend(Options o);
    uint64_t Now() override { return now_; }
    void Pump() override;
    // Runs the first scripted event due by `deadline` (input, or an action
    // that may hand input over itself), then returns at its time; without
    // one the clock moves to `deadline`.
    void WaitEvent(uint64_t deadline) override;
    bool OpenScreen() override { return opt_.display && (screen_open_ = true); }
    void CloseScreen() override { screen_open_ = false; }
    void Present(const Frame& frame) override;
    std::span<Output* const> AudioOutputs() override { return outputs_; }
    bool HasPointer() override { return opt_.pointer; }
    void WarpPointer(int x, int y) override { warps_.push_back({x, y}); }
    uint32_t TimeOfDay() override { return opt_.time_of_day; }
    void WriteOut(std::string_view text) override { out_ += text; }
    [[noreturn]] void Exit(int code) override {
        CloseAll(outputs_);
        throw Halted{code};
    }

    Options opt_;
    uint64_t now_ = 0;
    bool screen_open_ = false;
    bool audio_open_ = false;
    bool audio_lost_ = false;            // set by a test: the device has gone
    std::vector<uint64_t> audio_tries_;  // virtual times of every open asked for
    int audio_opens_ = 0;                // opens that succeeded
    // The device's output, left channel, and the host time of each callback
    // with the index of its first sample.
    std::vector<int16_t> audio_;
    std::vector<std::pair<uint64_t, size_t>> callbacks_;
    uint64_t audio_next_ = 0;   // time of the next callback
    uint64_t audio_stall_ = 0;  // before the second callback of an open
    // Host time at which sample `i` of audio_ was handed to the device.
    double SampleTime(size_t i) const;
    std::string out_;
    std::vector<std::pair<int, int>> warps_;
    std::vector<uint64_t> presents_;  // virtual times of every present
    Frame last_frame_;

    struct Event {
        uint64_t time;
        uint64_t order;
        std::function<void()> action;
    };
    std::vector<Event> events_;  // kept sorted by (time, order)
    uint64_t next_order_ = 0;

private:
    TestOutput output_{*this};
    std::vector<Output*> outputs_;
    // Runs the scripted events due by `t`, or only the first with
    // `stop_after_one`; true if one ran.
    bool RunDue(uint64_t t, bool stop_after_one);
    void Advance(uint64_t t);
    // Runs the device's callbacks due by `t`.
    void PullAudio(uint64_t t);
};

// Starts the platform afresh on a new test back end (graphics, devices and
// services as at power-on) and returns it. The game's state is the caller's.
TestBackend& Fresh(Options options = {});
TestBackend& Current();

// Runs `program` until it ends through Halt; returns the exit code, or -1 if
// `program` returned. What it printed is in Output().
int RunUntilHalt(const std::function<void()>& program);

// --- Scripted host input, at virtual times in microseconds ---------------

void At(uint64_t time, std::function<void()> action);
void KeyDown(uint64_t time, uint8_t code, bool extended = false);
void KeyUp(uint64_t time, uint8_t code, bool extended = false);
// Down at `time`, up `hold` later.
void KeyTap(uint64_t time, uint8_t code, uint64_t hold = 50 * kMs);
void PointerAt(uint64_t time, int x, int y);
void ButtonDown(uint64_t time, uint8_t bit);
void ButtonUp(uint64_t time, uint8_t bit);
void Click(uint64_t time, uint8_t bit, uint64_t hold = 50 * kMs);
// A finger put down at surface (x, y) at `time` and lifted `hold` later.
void Tap(uint64_t time, int x, int y, uint64_t hold = 80 * kMs);
// The on-screen key `code` pressed at `time` (HostKeyTap).
void ScreenKey(uint64_t time, uint8_t code);
// The window is closed at `time`.
void CloseWindow(uint64_t time);
// The screenshot key (F12 or Print Screen) is pressed at `time`: the frame
// last presented is saved into `pictures` as a host back end saves it, and
// the game is told nothing.
void PrintScreen(uint64_t time, std::filesystem::path pictures);

// --- What happened --------------------------------------------------------

uint64_t Now();
const std::string& Output();
const std::vector<PortAccess>& Ports();
void ClearPorts();
// The port accesses that were writes, as (port, value) pairs.
std::vector<std::pair<uint16_t, uint8_t>> PortWrites();

// Scan codes (set 1) used by tests.
constexpr uint8_t kEsc = 0x01, kEnter = 0x1C, kSpace = 0x39, kA = 0x1E, kCtrl = 0x1D;
constexpr uint8_t kF1 = 0x3B, kUp = 0x48, kPause = 0x46;

}  // namespace plat::test
