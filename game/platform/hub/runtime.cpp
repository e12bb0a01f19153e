// SPDX-License-Identifier: GPL-2.0-or-later
// runtime.cpp - the run-time services over the modelled devices and the back end.
#include "platform/hub/runtime.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/machine.h"
#include "platform/devices/keyboard.h"
#include "platform/hub/hub.h"
#include "platform/hub/ports.h"
#include "platform/hub/private/keyboard_reads.h"
#include "platform/hub/runtime_hooks.h"

namespace plat {
namespace {

// A real-mode program had at most some 600 KB of heap; this leaves room to spare.
constexpr uint64_t kDefaultHeap = 16u << 20;

struct FreeBlock {
    void operator()(void* p) const { std::free(p); }
};

struct Runtime {
    uint32_t seed = 0;
    uint64_t heap_used = 0;
    uint64_t heap_limit = kDefaultHeap;
    bool owe_scan = false;  // ReadKey returned 0 and owes the scan code
    uint8_t owed_scan = 0;
    // Every block handed out. The program never gives one back; a power-on
    // (a new run in the same process, as tests make) takes them all back, as
    // the end of a process would.
    std::vector<std::unique_ptr<void, FreeBlock>> blocks;
};
Runtime g_runtime;

}  // namespace

void ResetRuntime() { g_runtime = Runtime{}; }
void SetHeapLimit(uint64_t bytes) { g_runtime.heap_limit = bytes; }

}  // namespace plat

void Delay(uint16_t ms) {
    if (ms == 0) return;
    plat::WaitFor(uint64_t{ms} * 1000);
}

void Sound(uint16_t hz) {
    if (hz <= 18) return;  // the divisor would not fit in 16 bits
    uint16_t divisor = static_cast<uint16_t>(1193181u / hz);
    uint8_t gate = PortIn(0x61);
    if ((gate & 3) != 3) {
        PortOut(0x61, static_cast<uint8_t>(gate | 3));
        PortOut(0x43, 0xB6);  // channel 2, low then high byte, mode 3 (square wave)
    }
    PortOut(0x42, static_cast<uint8_t>(divisor & 0xFF));
    PortOut(0x42, static_cast<uint8_t>(divisor >> 8));
}

void NoSound() { PortOut(0x61, static_cast<uint8_t>(PortIn(0x61) & 0xFC)); }

bool KeyPressed() {
    plat::KeyboardLook(true);
    plat::Poll();
    plat::kbd::DeliverOne();
    return plat::g_runtime.owe_scan || plat::kbd::BreakPending() || !plat::kbd::BufferEmpty();
}

char ReadKey() {
    using namespace plat;
    KeyboardLook(true);
    if (g_runtime.owe_scan) {
        g_runtime.owe_scan = false;
        return static_cast<char>(g_runtime.owed_scan);
    }
    for (;;) {
        if (kbd::BreakPending()) {
            kbd::BufferClear();
            kbd::ClearBreak();
            WriteLine("^C");
            Halt(255);
        }
        if (!kbd::BufferEmpty()) break;
        Poll();
        kbd::DeliverOne();
    }
    kbd::Key k = kbd::BufferTake();
    if (k.ascii == 0) {
        g_runtime.owe_scan = true;
        g_runtime.owed_scan = k.scan;
    }
    return static_cast<char>(k.ascii);
}

uint16_t Random(uint16_t n) {
    // The 32-bit linear congruential generator of the era's Pascal run time.
    plat::g_runtime.seed = plat::g_runtime.seed * 134775813u + 1u;
    return static_cast<uint16_t>((uint64_t{plat::g_runtime.seed} * n) >> 32);
}

void Randomize() { plat::g_runtime.seed = plat::Host().TimeOfDay(); }

void* GetMem(uint32_t size) {
    using namespace plat;
    if (g_runtime.heap_used + size > g_runtime.heap_limit) Halt(203);
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) Halt(203);
    g_runtime.blocks.emplace_back(p);
    g_runtime.heap_used += size;
    return p;
}

std::string NumberText(int32_t value) { return std::to_string(value); }

void WriteLine(std::string_view text) {
    std::string line(text);
    line += '\n';
    plat::Host().WriteOut(line);
}

void Halt(int code) { plat::Exit(code); }
