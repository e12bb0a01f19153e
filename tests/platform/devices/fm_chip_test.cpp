// SPDX-License-Identifier: GPL-2.0-or-later
// fm_chip_test.cpp - the modelled chip behind ports 388h/389h: its register
// file and the timers that drive its status byte on the platform's clock.
#include "platform/devices/fm_chip.h"

#include <gtest/gtest.h>

#include "platform/backends/test/test_backend.h"
#include "platform/hub/hub.h"
#include "platform/hub/ports.h"
#include "sound/fm_sound.h"

namespace {

uint8_t Status() { return FmReadStatus(FmPorts); }
void Write(uint8_t reg, uint8_t value) { FmWrite(reg, value, FmPorts); }
void WaitUs(uint64_t us) { plat::WaitFor(us); }

class FmChip : public ::testing::Test {
protected:
    void SetUp() override { plat::test::Fresh(); }
};

TEST_F(FmChip, RegistersHoldWhatWasWrittenAndTheDataPortReadsFF) {
    Write(0xA8, 0x41);
    Write(0x20, 0x01);
    EXPECT_EQ(plat::fm::Register(0xA8), 0x41);
    EXPECT_EQ(plat::fm::Register(0x20), 0x01);
    EXPECT_EQ(PortIn(0x389), 0xFF);
    EXPECT_EQ(Status(), 0x06);  // no flag: only the low bits the part always reads
}

TEST_F(FmChip, TimersSetTheirFlagWhenTheyPassTheirDeadline) {
    struct Case {
        const char* name;
        uint8_t preset_reg, preset, control;
        uint64_t deadline_us;
        uint8_t flags;  // status bits 7-5 at the deadline
    };
    const Case cases[] = {
        {"timer 1, one step", 0x02, 0xFF, 0x01, 80, 0xC0},
        {"timer 1, full count", 0x02, 0x00, 0x01, 256 * 80, 0xC0},
        {"timer 2, one step", 0x03, 0xFF, 0x02, 320, 0xA0},
        {"timer 2, 128 steps", 0x03, 0x80, 0x02, 128 * 320, 0xA0},
        {"timer 1 with timer 2 masked", 0x02, 0xFE, 0x21, 160, 0xC0},
        {"timer 1 masked", 0x02, 0xFF, 0x41, 80, 0x00},
    };
    for (const Case& c : cases) {
        plat::test::Fresh();
        Write(c.preset_reg, c.preset);
        Write(0x04, c.control);
        WaitUs(c.deadline_us - 1);
        EXPECT_EQ(Status() & 0xE0, 0x00) << c.name << ": just before the deadline";
        WaitUs(1);
        EXPECT_EQ(Status(), c.flags | 0x06) << c.name << ": at the deadline";
        WaitUs(10 * c.deadline_us);
        EXPECT_EQ(Status(), c.flags | 0x06) << c.name << ": flags stay until reset";
    }
}

TEST_F(FmChip, FlagResetClearsFlagsAndLeavesRunningTimersRunning) {
    Write(0x02, 0xFF);
    Write(0x04, 0x01);
    WaitUs(100);
    EXPECT_EQ(Status() & 0xE0, 0xC0);
    Write(0x04, 0x80);  // the other bits of a reset write are ignored: masks and starts stay
    EXPECT_EQ(Status() & 0xE0, 0x00);
    WaitUs(59);  // the counter reloaded at 80 us and overflows again at 160 us
    EXPECT_EQ(Status() & 0xE0, 0x00);
    WaitUs(1);
    EXPECT_EQ(Status() & 0xE0, 0xC0);
}

TEST_F(FmChip, StartingARunningTimerAgainDoesNotRestartIt) {
    Write(0x02, 0x00);  // 256 steps: 20480 us
    Write(0x04, 0x01);
    WaitUs(10000);
    Write(0x04, 0x01);
    WaitUs(10480);
    EXPECT_EQ(Status() & 0xE0, 0xC0);
}

TEST_F(FmChip, OverflowsBeforeAStopOrAPresetChangeAreCaughtUp) {
    Write(0x02, 0xFF);
    Write(0x04, 0x01);
    WaitUs(100);        // overflowed at 80 us, no status read since
    Write(0x04, 0x00);  // stop
    EXPECT_EQ(Status() & 0xE0, 0xC0);
    Write(0x04, 0x80);
    WaitUs(100000);
    EXPECT_EQ(Status() & 0xE0, 0x00);  // stopped: no further overflow

    // Restarting loads the preset afresh; a preset written while the timer
    // runs waits for the next reload.
    Write(0x02, 0xFE);  // 160 us
    Write(0x04, 0x01);
    WaitUs(150);
    Write(0x02, 0x00);
    WaitUs(10);
    EXPECT_EQ(Status() & 0xE0, 0xC0);
}

TEST_F(FmChip, MaskingLaterKeepsAFlagAlreadySet) {
    Write(0x02, 0xFF);
    Write(0x04, 0x01);
    WaitUs(80);
    Write(0x04, 0x41);
    EXPECT_EQ(Status() & 0xE0, 0xC0);
    Write(0x04, 0x80);
    WaitUs(1000);
    EXPECT_EQ(Status() & 0xE0, 0x00);
}

TEST_F(FmChip, ALongGapIsCaughtUpInOneRead) {
    Write(0x03, 0x00);  // timer 2, 81920 us a period
    Write(0x04, 0x02);
    WaitUs(10ull * 3600 * 1000 * 1000);
    EXPECT_EQ(Status() & 0xE0, 0xA0);
    Write(0x04, 0x80);
    // Ten hours are a whole number of periods plus 10240 us: the next overflow is 71680 us on.
    WaitUs(71679);
    EXPECT_EQ(Status() & 0xE0, 0x00);
    WaitUs(1);
    EXPECT_EQ(Status() & 0xE0, 0xA0);
}

// The host may run late anywhere: before detection starts, or between any two
// port accesses of it. Detection waits 1 ms for timer 1's 80 us; that wait
// must be a millisecond to the chip too, however far the clock jumped.
TEST_F(FmChip, DetectionSucceedsWhenTheHostRunsLate) {
    static uint64_t jump = 0;
    for (uint64_t ms : {1, 5, 8, 50}) {
        for (bool every_step : {false, true}) {
            plat::test::TestBackend& b = plat::test::Fresh();
            jump = every_step ? ms * plat::test::kMs : 0;
            plat::SetPortListener([](const plat::PortAccess&) { plat::test::Current().now_ += jump; });
            b.now_ += ms * plat::test::kMs;  // a stall after start-up
            EXPECT_TRUE(FmDetect(FmPorts)) << ms << " ms " << (every_step ? "at every step" : "before");
            plat::SetPortListener(nullptr);
        }
    }
}

}  // namespace
