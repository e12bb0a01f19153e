// SPDX-License-Identifier: GPL-2.0-or-later
// runtime_hooks.h - hooks of the run-time services for the hub and tests.
#pragma once

#include <cstdint>

namespace plat {

// Power-on state of the services: generator seed 0, heap untouched.
void ResetRuntime();
// Caps the heap that GetMem hands out (the default is the whole 640K machine's worth).
void SetHeapLimit(uint64_t bytes);

}  // namespace plat
