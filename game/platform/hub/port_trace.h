// SPDX-License-Identifier: GPL-2.0-or-later
// port_trace.h - a listener that sees every port access (tests record them).
#pragma once

#include <cstdint>

namespace plat {

struct PortAccess {
    uint64_t time;  // platform clock, microseconds
    bool write;
    uint16_t port;
    uint8_t value;  // written, or read back
};

using PortListener = void (*)(const PortAccess&);
// Installs a listener for every PortOut and PortIn; nullptr removes it.
void SetPortListener(PortListener listener);

}  // namespace plat
