// SPDX-License-Identifier: GPL-2.0-or-later
// event_queue.h - a fixed-size lock-free queue from one producer thread to one
// consumer thread: the way the devices' stamped changes reach the audio thread
// without either side ever waiting for the other.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace plat::audio {

// A ring of `Size` slots (a power of two) holding up to Size - 1 elements:
// one slot stays empty so that a full ring and an empty one differ. Push and
// Free belong to the producer, Front and Pop to the consumer; each index is
// written by one side only, and an element is published by the release store
// of the head that follows its copy into the ring.
template <class T, size_t Size>
class EventQueue {
    static_assert(Size >= 2 && (Size & (Size - 1)) == 0, "the ring's size is a power of two");
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied into the ring as bytes");

public:
    static constexpr size_t kCapacity = Size - 1;

    // False, with the queue unchanged, when it is full.
    bool Push(const T& e) {
        size_t h = head_.load(std::memory_order_relaxed);
        size_t next = (h + 1) & (Size - 1);
        if (next == tail_.load(std::memory_order_acquire)) return false;
        std::memcpy(buf_[h].bytes, &e, sizeof(T));
        head_.store(next, std::memory_order_release);
        return true;
    }
    // How many more elements Push takes now (the consumer may free more meanwhile).
    size_t Free() const {
        size_t used =
            (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire)) & (Size - 1);
        return kCapacity - used;
    }
    // The oldest element, or null when the queue is empty. It stays valid until Pop.
    const T* Front() const {
        size_t t = tail_.load(std::memory_order_relaxed);
        if (t == head_.load(std::memory_order_acquire)) return nullptr;
        return std::launder(reinterpret_cast<const T*>(buf_[t].bytes));
    }
    // Drops the element Front gave.
    void Pop() {
        tail_.store((tail_.load(std::memory_order_relaxed) + 1) & (Size - 1), std::memory_order_release);
    }
    // Drops every element. It moves the consumer's index, so only while no
    // consumer runs.
    void Clear() { tail_.store(head_.load(std::memory_order_acquire), std::memory_order_release); }

private:
    // A slot is raw bytes until an element is copied in: a ring of elements
    // whose default values are not zero then costs the program no
    // initialised data (in the page's wasm, 70 KB for the audio path's queue).
    struct Slot {
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    std::array<Slot, Size> buf_;
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
};

}  // namespace plat::audio
