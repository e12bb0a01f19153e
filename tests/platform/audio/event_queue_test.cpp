// SPDX-License-Identifier: GPL-2.0-or-later
// event_queue_test.cpp - the queue from the game's thread to the audio
// thread: every element once, in order and whole while both sides run on
// threads of their own; a full queue refuses a push and keeps what it holds.
#include "platform/audio/event_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace {

using plat::audio::EventQueue;

// An element wider than a word, so that one copied while the other side
// writes it shows as a mismatch of its parts.
struct Stamped {
    uint64_t seq = 0;
    uint64_t parts[3] = {};
};

Stamped Stamp(uint64_t seq) {
    Stamped s;
    s.seq = seq;
    for (uint64_t i = 0; i < 3; ++i) s.parts[i] = (seq + 1) * 0x9E3779B97F4A7C15u ^ i;
    return s;
}

bool Intact(const Stamped& s) {
    Stamped want = Stamp(s.seq);
    return s.parts[0] == want.parts[0] && s.parts[1] == want.parts[1] && s.parts[2] == want.parts[2];
}

// A small ring, so that both sides wrap around it often and the producer
// finds it full now and then.
TEST(EventQueue, EveryElementArrivesOnceInOrderAndWholeAcrossThreads) {
    constexpr uint64_t kCount = 200000;
    static EventQueue<Stamped, 16> queue;
    std::thread producer([] {
        for (uint64_t seq = 0; seq < kCount;)
            if (queue.Push(Stamp(seq)))
                ++seq;
            else
                std::this_thread::yield();
    });
    uint64_t next = 0, torn = 0, out_of_order = 0;
    while (next < kCount) {
        const Stamped* e = queue.Front();
        if (!e) {
            std::this_thread::yield();
            continue;
        }
        if (!Intact(*e)) ++torn;
        if (e->seq != next) ++out_of_order;
        next = e->seq + 1;
        queue.Pop();
    }
    producer.join();
    EXPECT_EQ(torn, 0u);
    EXPECT_EQ(out_of_order, 0u);
    EXPECT_EQ(queue.Front(), nullptr) << "more elements than were pushed";
}

// At each place the indices can stand in the ring: a full queue refuses the
// next push, holds what it held, and takes one again once one is popped.
TEST(EventQueue, AFullQueueRefusesAPushAndKeepsItsElements) {
    using Queue = EventQueue<Stamped, 8>;
    for (uint64_t offset = 0; offset < 8; ++offset) {
        SCOPED_TRACE(offset);
        Queue queue;
        for (uint64_t i = 0; i < offset; ++i) {
            ASSERT_TRUE(queue.Push(Stamp(0)));
            queue.Pop();
        }
        EXPECT_EQ(queue.Front(), nullptr);
        EXPECT_EQ(queue.Free(), Queue::kCapacity);
        for (uint64_t seq = 0; seq < Queue::kCapacity; ++seq) ASSERT_TRUE(queue.Push(Stamp(seq)));
        EXPECT_EQ(queue.Free(), 0u);
        EXPECT_FALSE(queue.Push(Stamp(99)));
        EXPECT_EQ(queue.Free(), 0u);

        ASSERT_NE(queue.Front(), nullptr);
        EXPECT_EQ(queue.Front()->seq, 0u);
        queue.Pop();
        EXPECT_EQ(queue.Free(), 1u);
        EXPECT_TRUE(queue.Push(Stamp(Queue::kCapacity)));
        for (uint64_t seq = 1; seq <= Queue::kCapacity; ++seq) {
            const Stamped* e = queue.Front();
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->seq, seq);
            EXPECT_TRUE(Intact(*e));
            queue.Pop();
        }
        EXPECT_EQ(queue.Front(), nullptr);

        ASSERT_TRUE(queue.Push(Stamp(1)));
        queue.Clear();
        EXPECT_EQ(queue.Front(), nullptr);
        EXPECT_EQ(queue.Free(), Queue::kCapacity);
    }
}

}  // namespace
