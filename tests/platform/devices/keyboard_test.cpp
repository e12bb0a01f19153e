// SPDX-License-Identifier: GPL-2.0-or-later
// keyboard_test.cpp - the BIOS keyboard buffer and the controller's data port.
#include "platform/devices/keyboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backends/test/test_backend.h"
#include "platform/hub/hub.h"
#include "platform/hub/ports.h"
#include "platform/hub/runtime.h"

namespace {

using plat::test::kMs;

// Lets the scripted events up to `ms` happen while the game is not looking.
void WaitTill(uint64_t ms) { Delay(static_cast<uint16_t>(ms - plat::test::Now() / kMs)); }

std::string ReadAll() {
    std::string s;
    while (KeyPressed()) s += ReadKey();
    return s;
}

TEST(KeyboardBuffer, CharactersWithShiftAndCtrl) {
    plat::test::Fresh();
    plat::test::KeyTap(1 * kMs, plat::test::kA, kMs);  // a
    plat::test::KeyDown(3 * kMs, 0x2A);                // left shift
    plat::test::KeyTap(4 * kMs, plat::test::kA, kMs);  // A
    plat::test::KeyTap(6 * kMs, 0x02, kMs);            // !
    plat::test::KeyUp(8 * kMs, 0x2A);
    plat::test::KeyDown(9 * kMs, plat::test::kCtrl);
    plat::test::KeyTap(10 * kMs, plat::test::kA, kMs);  // Ctrl+A = 1
    plat::test::KeyUp(12 * kMs, plat::test::kCtrl);
    plat::test::KeyTap(13 * kMs, plat::test::kEsc, kMs);
    plat::test::KeyTap(15 * kMs, plat::test::kEnter, kMs);
    WaitTill(20);
    EXPECT_EQ(ReadAll(), std::string("aA!\x01\x1b\r"));
    EXPECT_FALSE(KeyPressed());
}

TEST(KeyboardBuffer, KeysWithoutACharacterGiveZeroThenTheScanCode) {
    plat::test::Fresh();
    plat::test::KeyTap(1 * kMs, plat::test::kF1, kMs);
    plat::test::KeyTap(3 * kMs, plat::test::kUp, kMs);    // keypad 8 without Num Lock
    plat::test::KeyDown(5 * kMs, plat::test::kUp, true);  // the grey arrow, sent with E0h
    plat::test::KeyUp(6 * kMs, plat::test::kUp, true);
    WaitTill(10);
    const char expect[] = {0, 0x3B, 0, 0x48, 0, 0x48};
    for (char c : expect) {
        ASSERT_TRUE(KeyPressed());  // also while the scan code is still owed
        EXPECT_EQ(ReadKey(), c);
    }
    EXPECT_FALSE(KeyPressed());
}

TEST(KeyboardBuffer, AFullBufferDropsNewKeysAndKeepsItsOrder) {
    plat::test::Fresh();
    const uint8_t letters[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
                               0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26};
    uint64_t t = 1;
    for (uint8_t code : letters) {
        plat::test::KeyTap(t * kMs, code, kMs);
        t += 2;
    }
    WaitTill(t + 1);
    EXPECT_EQ(ReadAll(), "qwertyuiopasdfg");  // 15 keys; h, j, k, l were dropped
    plat::test::KeyTap((t + 2) * kMs, 0x2C, kMs);
    WaitTill(t + 5);
    EXPECT_EQ(ReadAll(), "z");
}

TEST(KeyboardBuffer, ReadKeyWaitsForAKey) {
    plat::test::Fresh();
    plat::test::KeyTap(500 * kMs, plat::test::kSpace, kMs);
    EXPECT_EQ(ReadKey(), ' ');
    EXPECT_GE(plat::test::Now(), 500 * kMs);
    EXPECT_LT(plat::test::Now(), 520 * kMs);
}

TEST(KeyboardBuffer, CtrlBreakThenReadKeyPrintsCaretCAndEnds255) {
    plat::test::Fresh();
    plat::test::KeyTap(1 * kMs, plat::test::kA, kMs);
    plat::test::KeyDown(3 * kMs, plat::test::kCtrl);
    plat::test::KeyDown(4 * kMs, plat::test::kPause, true);  // Ctrl+Break arrives as E0 46
    plat::test::KeyUp(5 * kMs, plat::test::kPause, true);
    plat::test::KeyUp(6 * kMs, plat::test::kCtrl);
    WaitTill(10);
    EXPECT_TRUE(KeyPressed());
    int code = plat::test::RunUntilHalt([] { ReadKey(); });
    EXPECT_EQ(code, 255);
    EXPECT_EQ(plat::test::Output(), "^C\n");
}

TEST(ControllerPort, HoldsTheMostRecentRawEvent) {
    plat::test::Fresh();
    EXPECT_EQ(PortIn(0x60), 0);
    plat::test::KeyDown(1 * kMs, plat::test::kEsc);
    WaitTill(2);
    EXPECT_EQ(PortIn(0x60), 1);
    EXPECT_EQ(PortIn(0x60), 1);  // held: stays 1 until the next event
    plat::test::KeyUp(3 * kMs, plat::test::kEsc);
    WaitTill(4);
    EXPECT_EQ(PortIn(0x60), 129);
}

TEST(ControllerPort, ATapWhileTheGameWaitsIsNeverSeen) {
    plat::test::Fresh();
    plat::test::KeyTap(10 * kMs, plat::test::kEsc, 20 * kMs);
    WaitTill(100);
    EXPECT_EQ(PortIn(0x60), 129);
}

TEST(ControllerPort, APressAndReleaseArrivingTogetherAreReadOneAtATime) {
    plat::test::Fresh();
    plat::test::KeyDown(0, plat::test::kEsc);
    plat::test::KeyUp(0, plat::test::kEsc);
    plat::test::KeyDown(0, plat::test::kA);
    EXPECT_EQ(PortIn(0x60), 0x01);
    EXPECT_EQ(PortIn(0x60), 0x81);
    EXPECT_EQ(PortIn(0x60), 0x1E);
    EXPECT_EQ(PortIn(0x60), 0x1E);
}

TEST(ControllerPort, ExtendedKeysShowTheirPrefixThenTheirCode) {
    plat::test::Fresh();
    plat::test::KeyDown(0, plat::test::kUp, true);
    EXPECT_EQ(PortIn(0x60), 0x48);  // the prefix and its code are one event
    plat::test::KeyUp(1 * kMs, plat::test::kUp, true);
    WaitTill(2);
    EXPECT_EQ(PortIn(0x60), 0xC8);
}

// A flood of key events that the game does not read: the raw queue keeps
// the newest within its bound, in their order, each extended key whole.
TEST(ControllerPort, AFloodKeepsTheNewestKeysInOrderWithinTheBound) {
    struct Case {
        bool extended;
        size_t events;  // queued beyond what the bound holds
    };
    for (Case c : {Case{false, 300}, Case{true, 301}}) {
        SCOPED_TRACE(c.extended ? "extended keys" : "plain keys");
        plat::test::Fresh();
        size_t bytes = c.extended ? 2 : 1;
        size_t kept = plat::kbd::kRawQueueBytes / bytes;
        std::vector<uint8_t> codes;
        for (size_t i = 0; i < kept + c.events; ++i) {
            codes.push_back(static_cast<uint8_t>(1 + i % 100));
            plat::HostKey(codes.back(), c.extended);
        }
        for (size_t i = codes.size() - kept; i < codes.size(); ++i) {
            ASSERT_TRUE(plat::kbd::RawPending());
            ASSERT_EQ(PortIn(0x60), codes[i]) << "event " << i;
        }
        EXPECT_FALSE(plat::kbd::RawPending());
    }
}

// The first key the full queue drops is told once, with VANTREL_DEBUG=input
// alone.
TEST(ControllerPort, ADroppedKeyIsToldOnceWhenAskedFor) {
    struct Case {
        const char* debug;
        std::string told;
    };
    for (const Case& c :
         {Case{"audio,input",
               "vantrel: input: the key queue is full (1024 bytes): its oldest keys are dropped\n"},
          Case{"audio", ""}, Case{nullptr, ""}}) {
        SCOPED_TRACE(c.debug ? c.debug : "unset");
        if (c.debug)
            setenv("VANTREL_DEBUG", c.debug, 1);
        else
            unsetenv("VANTREL_DEBUG");
        plat::test::Fresh();
        testing::internal::CaptureStderr();
        for (size_t i = 0; i < 3 * plat::kbd::kRawQueueBytes; ++i) plat::HostKey(0x1E, false);
        std::string err = testing::internal::GetCapturedStderr();
        unsetenv("VANTREL_DEBUG");
        EXPECT_EQ(err, c.told);
    }
}

}  // namespace
