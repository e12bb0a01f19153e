// SPDX-License-Identifier: GPL-2.0-or-later
// set1_test.cpp - the set-1 sequences that both host back ends send for the
// keys that are not a plain make or break code.
#include "platform/backends/core/set1.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using plat::backends::RawKeys;
using Seq = std::vector<std::pair<int, bool>>;  // (code, extended)

Seq Events(const RawKeys& keys) {
    Seq seq;
    for (int i = 0; i < keys.count; ++i) seq.emplace_back(keys.keys[i].code, keys.keys[i].extended);
    return seq;
}

TEST(Set1, KeysWithSequencesOfTheirOwn) {
    struct Case {
        const char* name;
        RawKeys got;
        Seq want;
    };
    const Case cases[] = {
        {"Pause down",
         plat::backends::PauseKey(true, false),
         {{0xE1, false}, {0x1D, false}, {0x45, false}, {0xE1, false}, {0x9D, false}, {0xC5, false}}},
        {"Pause up", plat::backends::PauseKey(false, false), {}},
        {"Ctrl+Pause down (Break)", plat::backends::PauseKey(true, true), {{0x46, true}}},
        {"Ctrl+Pause up (Break)", plat::backends::PauseKey(false, true), {{0xC6, true}}},
        {"A down", plat::backends::PlainKey(0x1E, false, true), {{0x1E, false}}},
        {"Up up", plat::backends::PlainKey(0x48, true, false), {{0xC8, true}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Events(c.got), c.want) << c.name;
}

}  // namespace
