// SPDX-License-Identifier: GPL-2.0-or-later
// local_clock.cpp - the time of day by localtime_r.
#include "platform/backends/core/local_clock.h"

#include <time.h>

#include <chrono>

namespace plat::backends {

uint32_t LocalTimeOfDay() {
    using namespace std::chrono;
    auto now = system_clock::now();
    time_t secs = system_clock::to_time_t(now);
    tm local{};
    localtime_r(&secs, &local);
    // Taken from the same clock reading as the seconds, since a second reading could already lie
    // in the next second; 987 ms gives 98.
    auto hundredths = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
    // 13:05:09.98 is 785 minutes, then 47,109 seconds, then 4,710,998.
    return static_cast<uint32_t>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 +
                                 hundredths);
}

}  // namespace plat::backends
