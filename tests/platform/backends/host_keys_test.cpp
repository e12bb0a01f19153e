// SPDX-License-Identifier: GPL-2.0-or-later
// host_keys_test.cpp - the keys the host back ends keep from the game: the
// screenshot keys and Alt+Enter, as runs of key events; and the Ctrl that
// Pause's events are sent with.
#include "platform/backends/core/host_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plat::backends::KeyKind;
using plat::backends::KeyRule;
using plat::backends::KeyUse;
using plat::backends::PauseLatch;

// Feeds tables of key events, in order, to the two objects that decide what becomes of a key, and
// compares the answer to each event with the one the table expects. KeyRule says whether an event
// is the game's, is swallowed or sets off a back end's action; PauseLatch says which Ctrl state a
// Pause event goes out with. Both answer by what came before as well as by the event itself, so
// each run gets a new object and its events depend on their order.
struct Event {
    KeyKind key;
    bool down, repeat, alt;
    KeyUse want;
};

// Names for the tables' true values, and for a key going up; a plain false in the repeat or Alt
// column means a first press or no Alt.
constexpr bool kDown = true, kUp = false, kRepeat = true, kAlt = true;

TEST(HostKeys, EachRunOfEventsIsUsedAsTheRuleSays) {
    struct Case {
        const char* name;
        std::vector<Event> events;
    };
    // What the press was used as settles its repeats and release. In the Alt+Enter run Alt is gone
    // by the third event, yet that repeat and the release are still swallowed; the next press,
    // without Alt, is the game's again. The run with Enter held first shows the reverse: Alt
    // arriving during the repeats changes nothing.
    const Case cases[] = {
        {"a screenshot key saves once per press, the game sees none of it",
         {{KeyKind::Shot, kDown, false, false, KeyUse::Shot},
          {KeyKind::Shot, kDown, kRepeat, false, KeyUse::Swallow},
          {KeyKind::Shot, kUp, false, false, KeyUse::Swallow},
          {KeyKind::Shot, kDown, false, false, KeyUse::Shot},
          {KeyKind::Shot, kUp, false, false, KeyUse::Swallow}}},
        {"a screenshot key with Alt held saves too",
         {{KeyKind::Shot, kDown, false, kAlt, KeyUse::Shot},
          {KeyKind::Shot, kUp, false, kAlt, KeyUse::Swallow}}},
        {"Alt+Enter switches the screen; its repeats and release stay the back end's",
         {{KeyKind::Enter, kDown, false, kAlt, KeyUse::Fullscreen},
          {KeyKind::Enter, kDown, kRepeat, kAlt, KeyUse::Swallow},
          {KeyKind::Enter, kDown, kRepeat, false, KeyUse::Swallow},
          {KeyKind::Enter, kUp, false, false, KeyUse::Swallow},
          {KeyKind::Enter, kDown, false, false, KeyUse::Game},
          {KeyKind::Enter, kUp, false, false, KeyUse::Game}}},
        {"Enter without Alt is the game's, repeats and all",
         {{KeyKind::Enter, kDown, false, false, KeyUse::Game},
          {KeyKind::Enter, kDown, kRepeat, false, KeyUse::Game},
          {KeyKind::Enter, kUp, false, false, KeyUse::Game}}},
        {"an Enter held before Alt goes down does not switch the screen",
         {{KeyKind::Enter, kDown, false, false, KeyUse::Game},
          {KeyKind::Enter, kDown, kRepeat, kAlt, KeyUse::Game},
          {KeyKind::Enter, kUp, false, kAlt, KeyUse::Game}}},
        {"other keys are the game's, with Alt too",
         {{KeyKind::Other, kDown, false, kAlt, KeyUse::Game},
          {KeyKind::Other, kDown, kRepeat, false, KeyUse::Game},
          {KeyKind::Other, kUp, false, false, KeyUse::Game}}},
        {"a key between Alt+Enter and its release is the game's",
         {{KeyKind::Enter, kDown, false, kAlt, KeyUse::Fullscreen},
          {KeyKind::Other, kDown, false, kAlt, KeyUse::Game},
          {KeyKind::Shot, kDown, false, kAlt, KeyUse::Shot},
          {KeyKind::Enter, kUp, false, kAlt, KeyUse::Swallow}}},
    };
    for (const Case& c : cases) {
        // A new rule for each run, so no key held in one case can affect the next.
        KeyRule rule;
        for (size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = c.events[i];
            // A mismatch does not stop the run, so the later events are still checked; the index
            // tells which event of the case differed.
            EXPECT_EQ(rule.Take(e.key, e.down, e.repeat, e.alt), e.want) << c.name << ", event " << i;
        }
    }
}

// Break's release is Break's however Ctrl has gone meanwhile, and Pause's
// Pause's: a keyboard sends no Break make without its break.
TEST(HostKeys, PauseIsReleasedAsWhatItWentDownAs) {
    // Here ctrl is the key's state when the event comes, and want the state the latch should
    // answer with.
    struct PauseEvent {
        bool down, ctrl, want;
    };
    struct Case {
        const char* name;
        std::vector<PauseEvent> events;
    };
    // In the first run Ctrl is down for the press and its repeat, then up at the release, which
    // must still answer true. The last run ends on a press without Ctrl, which must not inherit
    // the true of the press before.
    const Case cases[] = {
        {"Ctrl+Pause is Break down and up, Ctrl let go first",
         {{kDown, true, true}, {kDown, true, true}, {kUp, false, true}}},
        {"Pause alone is Pause down and up, Ctrl pressed meanwhile",
         {{kDown, false, false}, {kUp, true, false}}},
        {"each press takes Ctrl afresh", {{kDown, true, true}, {kUp, true, true}, {kDown, false, false}}},
    };
    for (const Case& c : cases) {
        // Needed afresh because the last run leaves Pause down.
        PauseLatch latch;
        for (size_t i = 0; i < c.events.size(); ++i) {
            const PauseEvent& e = c.events[i];
            EXPECT_EQ(latch.Ctrl(e.down, e.ctrl), e.want) << c.name << ", event " << i;
        }
    }
}

}  // namespace
