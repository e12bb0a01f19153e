// SPDX-License-Identifier: GPL-2.0-or-later
// local_clock.h - the time of day by the machine's local clock, as the Linux
// hosts give it to the run-time services.
#pragma once

#include <cstdint>

namespace plat::backends {

// Hundredths of a second since local midnight, 0 to 8,639,999.
uint32_t LocalTimeOfDay();

}  // namespace plat::backends
