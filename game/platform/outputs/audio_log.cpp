// SPDX-License-Identifier: GPL-2.0-or-later
// audio_log.cpp - the audio log's lines, written whole with one write each to
// a copy of standard error taken when the log is turned on.
#include "platform/outputs/audio_log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#if defined(_WIN32)
#include <io.h>
#define dup _dup
#define write _write
#else
#include <unistd.h>
#endif

namespace plat::audiolog {
namespace {

std::atomic<int> g_fd{-1};
std::chrono::steady_clock::time_point g_start;

}  // namespace

bool DebugNames(const char* debug, std::string_view word) {
    if (debug == nullptr) return false;
    std::string_view words = debug;
    while (!words.empty()) {
        size_t comma = words.find(',');
        if (words.substr(0, comma) == word) return true;
        if (comma == std::string_view::npos) break;
        words.remove_prefix(comma + 1);
    }
    return false;
}

void Configure(const char* debug) {
    bool on = DebugNames(debug, "audio");
    int fd = g_fd.load();
    if (!on || fd >= 0) return;
    g_start = std::chrono::steady_clock::now();
    g_fd.store(dup(2));
}

bool Enabled() { return g_fd.load(std::memory_order_relaxed) >= 0; }

void Note(const char* format, ...) {
    int fd = g_fd.load(std::memory_order_relaxed);
    if (fd < 0) return;
    // Each line tells the time since the log was turned on, in seconds.
    using namespace std::chrono;
    double t = duration<double>(steady_clock::now() - g_start).count();
    char line[512];
    int head = std::snprintf(line, sizeof line, "vantrel: audio: %.3f ", t);
    if (head < 0) return;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line + head, sizeof line - static_cast<size_t>(head) - 1, format, args);
    va_end(args);
    if (n < 0) return;
    size_t len = std::min(static_cast<size_t>(head + n), sizeof line - 2);
    line[len++] = '\n';
    (void)!write(fd, line, static_cast<unsigned>(len));
}

}  // namespace plat::audiolog
