// SPDX-License-Identifier: GPL-2.0-or-later
// state_table.h - table tests of a pure transition function, Next(state,
// event) -> {next, action}: each row held to it, a row that fails named by
// the NameOf of its states, event and actions; and every (state, event) the
// table leaves out held to leave the state as it is. Shared with the hub's
// tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

namespace table {

// From `from`, `event` leads to `next` and begins `action`.
template <class State, class Event, class Action>
struct Row {
    State from;
    Event event;
    State next;
    Action action;
};

// Holds every row to `next_of`, whose step has `next` and `action`. A row
// that fails is told in one line, its place in the table first:
//   row 12: Readying + Open: expected ReadyingForOpen/None, got Readying/None
// NameOf is the one declared beside the enums, found through them.
template <class State, class Event, class Action, std::size_t N, class Step>
void ExpectEachRow(const Row<State, Event, Action> (&rows)[N], Step (*next_of)(State, Event)) {
    for (std::size_t i = 0; i < N; ++i) {
        const Row<State, Event, Action>& r = rows[i];
        const Step got = next_of(r.from, r.event);
        if (got.next == r.next && got.action == r.action) continue;
        ADD_FAILURE() << "row " << i + 1 << ": " << NameOf(r.from) << " + " << NameOf(r.event)
                      << ": expected " << NameOf(r.next) << "/" << NameOf(r.action) << ", got "
                      << NameOf(got.next) << "/" << NameOf(got.action);
    }
}

// Holds every (state, event) up to `last_state` and `last_event` that no row
// names to leave the state as it is and begin nothing (Action{}, the enum's
// first: None), as an event that means nothing in a state does. One that
// moves is told in one line:
//   Running + Prepare, in no row: expected Running/None, got Stopping/Stop
template <class State, class Event, class Action, std::size_t N, class Step>
void ExpectTheRestStay(const Row<State, Event, Action> (&rows)[N], Step (*next_of)(State, Event),
                       State last_state, Event last_event) {
    for (int s = 0; s <= static_cast<int>(last_state); ++s) {
        for (int e = 0; e <= static_cast<int>(last_event); ++e) {
            const State from = static_cast<State>(s);
            const Event event = static_cast<Event>(e);
            bool listed = false;
            for (const Row<State, Event, Action>& r : rows)
                listed = listed || (r.from == from && r.event == event);
            if (listed) continue;
            const Step got = next_of(from, event);
            if (got.next == from && got.action == Action{}) continue;
            ADD_FAILURE() << NameOf(from) << " + " << NameOf(event) << ", in no row: expected "
                          << NameOf(from) << "/" << NameOf(Action{}) << ", got " << NameOf(got.next) << "/"
                          << NameOf(got.action);
        }
    }
}

}  // namespace table
