// SPDX-License-Identifier: GPL-2.0-or-later
// ports.cpp - routes byte-wide port accesses to the modelled devices.
#include "platform/hub/ports.h"

#include "platform/core/machine.h"
#include "platform/devices/fm_chip.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/speaker.h"
#include "platform/hub/hub.h"
#include "platform/hub/port_trace.h"
#include "platform/hub/private/keyboard_reads.h"

namespace plat {
namespace {
PortListener g_listener = nullptr;
}
// One listener at a time: a new one replaces the last.
void SetPortListener(PortListener listener) { g_listener = listener; }
}  // namespace plat

void PortOut(uint16_t port, uint8_t value) {
    // Told before the device acts, and for ports without a device too.
    if (plat::g_listener) plat::g_listener({plat::Now(), true, port, value});
    switch (port) {
    case 0x42:
    case 0x43:
    case 0x61: plat::speaker::Out(port, value); break;
    case 0x388:
    case 0x389:
        if (plat::FmChipFitted()) plat::fm::Out(port, value);
        break;
    default: break;
    }
}

uint8_t PortIn(uint16_t port) {
    // Stays FFh where no device fills it in, as for 43h, or 388h with no chip fitted.
    uint8_t value = 0xFF;
    switch (port) {
    case 0x60:
        // The game polls this port for Esc: hand it the next raw key event.
        plat::KeyboardLook(false);
        // Polling first lets a key that has just arrived be delivered by this same read.
        plat::Poll();
        plat::kbd::DeliverOne();
        value = plat::kbd::DataPort();
        // Comes after the value is taken: if that is the on-screen key's code, say 39h, its
        // release B9h is queued now, for later delivery.
        plat::DataPortRead(value);
        break;
    case 0x42:
    case 0x61: value = plat::speaker::In(port); break;
    case 0x388:
    case 0x389:
        if (plat::FmChipFitted()) value = plat::fm::In(port);
        break;
    default: break;
    }
    // Told last, so the record holds the byte returned and a time after any sleep in Poll.
    if (plat::g_listener) plat::g_listener({plat::Now(), false, port, value});
    return value;
}
