// SPDX-License-Identifier: GPL-2.0-or-later
// screenshot.cpp - the shots' queue and saving thread, the unique file names
// and the exclusive creation of each file.
#include "platform/backends/core/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/backends/core/png_encode.h"
#include "platform/core/surface.h"

namespace plat::backends {
namespace {

namespace fs = std::filesystem;

// Shots of one second past this many are refused rather than searched on.
constexpr int kMaxNamesPerSecond = 1000;

struct Shot {
    std::vector<uint32_t> argb;
    std::tm when;  // local time of the press
    bool dated;    // false when the C library had no local time for the clock
    PicturesFolder pictures;
};

struct Saver {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Shot> queue;
    bool busy = false;      // the thread is saving a shot it took off the queue
    bool started = false;   // the thread runs
    bool reported = false;  // a failure went to standard error
};
// Never destroyed: the saving thread is detached and may outlive main.
Saver* const g_saver = new Saver;

// A path as text for a message, whatever the host's path encoding.
std::string Text(const fs::path& p) {
    std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

#ifdef _WIN32
int OpenNew(const fs::path& p) {
    return _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int WriteSome(int fd, const uint8_t* p, size_t n) { return _write(fd, p, static_cast<unsigned>(n)); }
int Close(int fd) { return _close(fd); }
#else
int OpenNew(const fs::path& p) { return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644); }
int WriteSome(int fd, const uint8_t* p, size_t n) { return static_cast<int>(::write(fd, p, n)); }
int Close(int fd) { return ::close(fd); }
#endif

// The local time of `t`, in a result of the caller's own. Some C libraries
// have no local time for a clock that failed (-1).
bool LocalTime(std::time_t t, std::tm& out) {
#ifdef _WIN32
    return localtime_s(&out, &t) == 0;
#else
    return localtime_r(&t, &out) != nullptr;
#endif
}

// Writes all of `bytes` to `fd` and closes it; false with errno set on a failure.
bool WriteAndClose(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        int n = WriteSome(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int saved = errno;
            Close(fd);
            errno = saved;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return Close(fd) == 0;
}

bool Save(const Shot& shot, std::string& error) {
    const fs::path pictures = shot.pictures();
    if (pictures.empty()) {
        error = "no pictures folder";
        return false;
    }
    const fs::path folder = pictures / "Vantrel";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = Text(folder) + ": " + ec.message();
        return false;
    }
    if (!shot.dated) {
        error = "no local time to name the file by";
        return false;
    }
    return !WriteNewFile(folder, shot.when, EncodePng(shot.argb.data(), kWidth, kHeight), error).empty();
}

void SaveAll() {
    std::unique_lock<std::mutex> lock(g_saver->mutex);
    for (;;) {
        g_saver->changed.wait(lock, [] { return !g_saver->queue.empty(); });
        Shot shot = std::move(g_saver->queue.front());
        g_saver->queue.pop_front();
        g_saver->busy = true;
        lock.unlock();
        std::string error;
        bool saved = Save(shot, error);
        lock.lock();
        if (!saved && !g_saver->reported) {
            g_saver->reported = true;
            std::fprintf(stderr, "Vantrel: screenshot not saved: %s\n", error.c_str());
        }
        g_saver->busy = false;
        g_saver->changed.notify_all();
    }
}

}  // namespace

std::string ShotName(const std::tm& when, int n) {
    char count[16] = "";
    if (n > 1) std::snprintf(count, sizeof count, "-%d", n);
    char name[80];
    std::snprintf(name, sizeof name, "vantrel-%04d-%02d-%02d-%02d%02d%02d%s.png", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec, count);
    return name;
}

fs::path WriteNewFile(const fs::path& folder, const std::tm& when, const std::vector<uint8_t>& bytes,
                      std::string& error) {
    for (int n = 1; n <= kMaxNamesPerSecond; ++n) {
        const fs::path file = folder / ShotName(when, n);
        int fd = OpenNew(file);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd >= 0 && WriteAndClose(fd, bytes)) return file;
        error = Text(file) + ": " + std::strerror(errno);
        if (fd >= 0) {
            std::error_code ec;
            fs::remove(file, ec);  // no half-written picture is left behind
        }
        return {};
    }
    error = Text(folder) + ": no free name for another shot in this second";
    return {};
}

void SaveShot(const uint32_t* argb, PicturesFolder pictures) {
    Shot shot{std::vector<uint32_t>(argb, argb + static_cast<size_t>(kWidth) * kHeight),
              {},
              false,
              std::move(pictures)};
    // The time is converted here, on the caller's thread: the conversion
    // reads the time zone from the environment, which is safe only on the
    // thread that may also change it.
    shot.dated = LocalTime(std::time(nullptr), shot.when);
    std::lock_guard<std::mutex> lock(g_saver->mutex);
    g_saver->queue.push_back(std::move(shot));
    if (!g_saver->started) {
        g_saver->started = true;
        std::thread(SaveAll).detach();
    }
    g_saver->changed.notify_all();
}

void WaitForShots() {
    std::unique_lock<std::mutex> lock(g_saver->mutex);
    g_saver->changed.wait(lock, [] { return g_saver->queue.empty() && !g_saver->busy; });
}

}  // namespace plat::backends
