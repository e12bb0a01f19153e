// SPDX-License-Identifier: GPL-2.0-or-later
// keyboard.h - the keyboard controller and the BIOS keyboard buffer. Raw
// set-1 bytes from the host wait in a queue; each is delivered on its own to
// the controller's data port (60h), where the BIOS's key handler reads it and
// puts keys with their characters into a 15-key buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::kbd {

struct Key {
    uint8_t ascii;  // 0 for a key without a character
    uint8_t scan;
};

// Power-on state: empty queue and buffer, port 60h reading 0, no modifiers.
void Reset();
// The raw queue's bound: hundreds of key events, far more than typing
// leaves waiting between two reads of the port, so only a flood reaches it.
constexpr size_t kRawQueueBytes = 1024;
// Queues a raw byte from the host keyboard (E0h prefixes included). A full
// queue first drops its oldest key event (an E0h prefix with its code), so
// that the newest keys are kept in their order; false when it did so.
bool QueueRaw(uint8_t byte);
// True while raw bytes wait to be delivered.
bool RawPending();
// Delivers the oldest queued raw byte to port 60h and the BIOS handler.
// Returns false when none was waiting.
bool DeliverOne();
// Delivers every queued byte, each in turn (while the game is not looking).
void DeliverAll();
// The byte port 60h holds: the last one delivered.
uint8_t DataPort();

// BIOS buffer access for KeyPressed and ReadKey.
bool BufferEmpty();
Key BufferTake();  // only when not empty
void BufferClear();
// Set by Ctrl+Break until the next ReadKey acts on it.
bool BreakPending();
void ClearBreak();

}  // namespace plat::kbd
