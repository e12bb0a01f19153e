// SPDX-License-Identifier: GPL-2.0-or-later
// ports.h - byte-wide I/O port access, the only way from the game to the
// modelled PC devices: keyboard controller (60h), timer channel 2 and the
// speaker gate (42h, 43h, 61h), and the FM synthesiser chip (388h, 389h).
#pragma once

#include <cstdint>

// Writes a byte to an I/O port; ports without a device ignore it.
void PortOut(uint16_t port, uint8_t value);
// Reads a byte from an I/O port; ports without a device read FFh.
uint8_t PortIn(uint16_t port);
