// keyboard_test.cpp - the BIOS keyboard buffer and the controller's data port.
#include <gtest/gtest.h>

#include <string>

#include "ports.h"
#include "runtime.h"
#include "test_backend.h"

namespace {

using testbe::kMs;

// Lets the scripted events up to `ms` happen while the game is not looking.
void WaitTill(uint64_t ms) { Delay(static_cast<uint16_t>(ms - testbe::Now() / kMs)); }

// Empties the buffer without ever blocking, since ReadKey is called only while KeyPressed says
// something is waiting. A key without a character would add two entries, a zero and its scan code.
std::string ReadAll() {
    std::string s;
    while (KeyPressed()) s += ReadKey();
    return s;
}

TEST(KeyboardBuffer, CharactersWithShiftAndCtrl) {
    testbe::Fresh();
    testbe::KeyTap(1 * kMs, testbe::kA, kMs);          // a
    // Shift stays down across two taps and is released at 8 ms, before Ctrl goes down, so each
    // modifier acts only on the keys between its own press and release.
    testbe::KeyDown(3 * kMs, 0x2A);                    // left shift
    testbe::KeyTap(4 * kMs, testbe::kA, kMs);          // A
    testbe::KeyTap(6 * kMs, 0x02, kMs);                // !
    testbe::KeyUp(8 * kMs, 0x2A);
    testbe::KeyDown(9 * kMs, testbe::kCtrl);
    testbe::KeyTap(10 * kMs, testbe::kA, kMs);         // Ctrl+A = 1
    testbe::KeyUp(12 * kMs, testbe::kCtrl);
    testbe::KeyTap(13 * kMs, testbe::kEsc, kMs);
    testbe::KeyTap(15 * kMs, testbe::kEnter, kMs);
    // All the events happen before the first read, so the result shows that the characters were
    // translated at the time of the key press, not when they were read.
    WaitTill(20);
    EXPECT_EQ(ReadAll(), std::string("aA!\x01\x1b\r"));
    EXPECT_FALSE(KeyPressed());
}

TEST(KeyboardBuffer, KeysWithoutACharacterGiveZeroThenTheScanCode) {
    testbe::Fresh();
    testbe::KeyTap(1 * kMs, testbe::kF1, kMs);
    testbe::KeyTap(3 * kMs, testbe::kUp, kMs);  // keypad 8 without Num Lock
    testbe::KeyDown(5 * kMs, testbe::kUp, true);  // the grey arrow, sent with E0h
    testbe::KeyUp(6 * kMs, testbe::kUp, true);
    WaitTill(10);
    // Three pairs of zero and scan code. It is an array and not a string because the zeros would
    // end a C string. The keypad key and the grey arrow must give the same pair.
    const char expect[] = {0, 0x3B, 0, 0x48, 0, 0x48};
    for (char c : expect) {
        ASSERT_TRUE(KeyPressed());  // also while the scan code is still owed
        EXPECT_EQ(ReadKey(), c);
    }
    EXPECT_FALSE(KeyPressed());
}

TEST(KeyboardBuffer, AFullBufferDropsNewKeysAndKeepsItsOrder) {
    testbe::Fresh();
    const uint8_t letters[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
                               0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26};
    // Each tap lasts 1 ms and the next starts 2 ms after the last, so no two keys overlap: presses
    // fall at 1, 3, 5 and so on up to 37 ms.
    uint64_t t = 1;
    for (uint8_t code : letters) {
        testbe::KeyTap(t * kMs, code, kMs);
        t += 2;
    }
    WaitTill(t + 1);
    EXPECT_EQ(ReadAll(), "qwertyuiopasdfg");  // 15 keys; h, j, k, l were dropped
    // Once the buffer has been emptied it must accept keys again, and none of the dropped ones may
    // turn up late.
    testbe::KeyTap((t + 2) * kMs, 0x2C, kMs);
    WaitTill(t + 5);
    EXPECT_EQ(ReadAll(), "z");
}

TEST(KeyboardBuffer, ReadKeyWaitsForAKey) {
    testbe::Fresh();
    testbe::KeyTap(500 * kMs, testbe::kSpace, kMs);
    // Nothing waits beforehand, so ReadKey itself has to let time pass until the key arrives at
    // 500 ms. The checks allow it less than 20 ms of delay.
    EXPECT_EQ(ReadKey(), ' ');
    EXPECT_GE(testbe::Now(), 500 * kMs);
    EXPECT_LT(testbe::Now(), 520 * kMs);
}

TEST(KeyboardBuffer, CtrlBreakThenReadKeyPrintsCaretCAndEnds255) {
    testbe::Fresh();
    // An ordinary key is left waiting first. The single ReadKey below must still end the program
    // instead of returning this 'a'.
    testbe::KeyTap(1 * kMs, testbe::kA, kMs);
    testbe::KeyDown(3 * kMs, testbe::kCtrl);
    testbe::KeyDown(4 * kMs, testbe::kPause, true);  // Ctrl+Break arrives as E0 46
    testbe::KeyUp(5 * kMs, testbe::kPause, true);
    testbe::KeyUp(6 * kMs, testbe::kCtrl);
    WaitTill(10);
    EXPECT_TRUE(KeyPressed());
    int code = testbe::RunUntilHalt([] { ReadKey(); });
    EXPECT_EQ(code, 255);
    EXPECT_EQ(testbe::Output(), "^C\n");
}

TEST(ControllerPort, HoldsTheMostRecentRawEvent) {
    testbe::Fresh();
    // Before any key event the port reads 0.
    EXPECT_EQ(PortIn(0x60), 0);
    testbe::KeyDown(1 * kMs, testbe::kEsc);
    WaitTill(2);
    EXPECT_EQ(PortIn(0x60), 1);
    EXPECT_EQ(PortIn(0x60), 1);  // held: stays 1 until the next event
    testbe::KeyUp(3 * kMs, testbe::kEsc);
    WaitTill(4);
    // A release is the key's code plus 128: 1 becomes 129.
    EXPECT_EQ(PortIn(0x60), 129);
}

TEST(ControllerPort, ATapWhileTheGameWaitsIsNeverSeen) {
    testbe::Fresh();
    testbe::KeyTap(10 * kMs, testbe::kEsc, 20 * kMs);
    WaitTill(100);
    // The press at 10 ms and the release at 30 ms both pass during the wait, and only the later
    // one is left to read.
    EXPECT_EQ(PortIn(0x60), 129);
}

TEST(ControllerPort, APressAndReleaseArrivingTogetherAreReadOneAtATime) {
    testbe::Fresh();
    testbe::KeyDown(0, testbe::kEsc);
    testbe::KeyUp(0, testbe::kEsc);
    testbe::KeyDown(0, testbe::kA);
    // No time passes between these reads, so each one moves on to the next event: press 0x01,
    // release 0x01 + 0x80 = 0x81, then press 0x1E. With nothing left to follow, the last value
    // repeats.
    EXPECT_EQ(PortIn(0x60), 0x01);
    EXPECT_EQ(PortIn(0x60), 0x81);
    EXPECT_EQ(PortIn(0x60), 0x1E);
    EXPECT_EQ(PortIn(0x60), 0x1E);
}

TEST(ControllerPort, ExtendedKeysShowTheirPrefixThenTheirCode) {
    testbe::Fresh();
    testbe::KeyDown(0, testbe::kUp, true);
    EXPECT_EQ(PortIn(0x60), 0x48);  // the prefix and its code are one event
    testbe::KeyUp(1 * kMs, testbe::kUp, true);
    WaitTill(2);
    // The release again adds 0x80 to the key's own code: 0x48 becomes 0xC8.
    EXPECT_EQ(PortIn(0x60), 0xC8);
}

}  // namespace
