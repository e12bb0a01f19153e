// SPDX-License-Identifier: GPL-2.0-or-later
// audio_output_life_test.cpp - the audio output's life as a transition
// function: a table of (state, event) against the state and the step it
// leads to (every pair it leaves out leaving the state as it is), without
// outputs or clocks.
#include <gtest/gtest.h>

#include "platform/hub/audio_output.h"
#include "state_table.h"

namespace {

using S = plat::life::State;
using E = plat::life::Event;
using A = plat::life::Action;

const table::Row<S, E, A> kRows[] = {
    // With the sound off nothing is ever readied or opened.
    {S::Off, E::ReadyAhead, S::Off, A::None},
    {S::Off, E::Sound, S::Off, A::None},
    {S::Off, E::SoundEarly, S::Off, A::None},
    // Readied ahead once, before the first sound; a sound does not wait for it.
    {S::Fresh, E::ReadyAhead, S::Readying, A::ReadyFirst},
    {S::Readying, E::ReadyAhead, S::Readying, A::None},
    {S::Readying, E::ReadyingDone, S::Closed, A::None},
    {S::Readying, E::Sound, S::Opening, A::TryFirst},
    {S::Readying, E::SoundEarly, S::Opening, A::TryFirst},
    {S::Closed, E::ReadyAhead, S::Closed, A::None},
    {S::Failed, E::ReadyAhead, S::Failed, A::None},
    {S::Closed, E::ReadyingDone, S::Closed, A::None},
    // A sound opens the first output; a retry's wait holds only after a failure.
    {S::Fresh, E::Sound, S::Opening, A::TryFirst},
    {S::Fresh, E::SoundEarly, S::Opening, A::TryFirst},
    {S::Closed, E::Sound, S::Opening, A::TryFirst},
    {S::Closed, E::SoundEarly, S::Opening, A::TryFirst},
    {S::Failed, E::SoundEarly, S::Failed, A::None},
    {S::Failed, E::Sound, S::Opening, A::Retry},
    // The outputs tried in their order, until one is Ready or none is left.
    {S::Opening, E::Ready, S::Running, A::Start},
    {S::Opening, E::GaveUp, S::Opening, A::TryNext},
    {S::Opening, E::NoneLeft, S::Failed, A::Silence},
    {S::Opening, E::Sound, S::Opening, A::None},
    {S::Opening, E::AtRest, S::Opening, A::None},
    // Running until lost or at rest.
    {S::Running, E::Lost, S::Failed, A::Drop},
    {S::Running, E::AtRest, S::Closed, A::Stop},
    {S::Running, E::Sound, S::Running, A::None},
    {S::Running, E::Ready, S::Running, A::None},
    {S::Closed, E::Lost, S::Closed, A::None},
    {S::Failed, E::AtRest, S::Failed, A::None},
};

TEST(AudioOutputLife, EachEventLeadsWhereTheTableSays) { table::ExpectEachRow(kRows, plat::life::Next); }

TEST(AudioOutputLife, EveryOtherEventLeavesTheStateAsItIs) {
    table::ExpectTheRestStay(kRows, plat::life::Next, S::Failed, E::AtRest);
}

}  // namespace
