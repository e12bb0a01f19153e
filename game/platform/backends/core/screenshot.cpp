// SPDX-License-Identifier: GPL-2.0-or-later
// screenshot.cpp - the shots' bounded queue and saving thread, the unique file
// names, and each file written under a temporary name, then named whole.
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
#include <memory>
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
    bool busy = false;       // the thread is saving a shot it took off the queue
    bool started = false;    // the thread runs
    bool reported = false;   // a failure went to standard error
    bool dropped = false;    // a dropped shot did
    bool abandoned = false;  // the shot being saved was given up: it never gets its final name
    fs::path part;           // that shot's temporary file, once it has one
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
int Sync(int fd) { return _commit(fd); }
int Close(int fd) { return _close(fd); }
#else
int OpenNew(const fs::path& p) { return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644); }
int WriteSome(int fd, const uint8_t* p, size_t n) { return static_cast<int>(::write(fd, p, n)); }
int Sync(int fd) {
    int r;
    while ((r = ::fsync(fd)) != 0 && errno == EINTR) {
    }
    return r;
}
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

// Writes all of `bytes` to `fd`, has them put on the disk and closes it;
// false with errno set on a failure.
bool WriteAndClose(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        int n = WriteSome(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) ok = false;
        if (ok) done += static_cast<size_t>(n);
    }
    if (ok) ok = Sync(fd) == 0;
    int saved = errno;
    if (Close(fd) != 0 && ok) return false;
    errno = saved;
    return ok;
}

void Remove(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

// Removes `file` on a thread of its own, waiting at most `limit` for it: a
// folder that does not answer keeps the file, never the caller.
void RemoveWithin(const fs::path& file, std::chrono::milliseconds limit) {
    struct Done {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
    };
    auto done = std::make_shared<Done>();
    std::thread([file, done] {
        Remove(file);
        std::lock_guard<std::mutex> lock(done->mutex);
        done->done = true;
        done->changed.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(done->mutex);
    done->changed.wait_for(lock, limit, [&] { return done->done; });
}

// The saving thread's watch on a shot's temporary file: none for a shot given
// up; else the file is noted, for WaitForShots to remove should it give up.
bool Watch(const fs::path& part, bool) {
    std::lock_guard<std::mutex> lock(g_saver->mutex);
    if (g_saver->abandoned) return false;
    g_saver->part = part;
    return true;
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
    const std::vector<uint8_t> png = EncodePng(shot.argb.data(), kWidth, kHeight);
    if (png.empty()) {
        error = "no memory to encode the PNG file";
        return false;
    }
    return !WriteNewFile(folder, shot.when, png, error, Watch).empty();
}

// The line is written with the lock released, so that a standard error that
// blocks never holds up a thread that only wants the lock.
void SaveAll() {
    std::unique_lock<std::mutex> lock(g_saver->mutex);
    for (;;) {
        g_saver->changed.wait(lock, [] { return !g_saver->queue.empty(); });
        Shot shot = std::move(g_saver->queue.front());
        g_saver->queue.pop_front();
        g_saver->busy = true;
        g_saver->abandoned = false;
        lock.unlock();
        std::string error;
        bool saved = Save(shot, error);
        shot = {};
        lock.lock();
        // A shot given up was told of by WaitForShots.
        bool say = !saved && !g_saver->abandoned && !g_saver->reported;
        if (say) {
            g_saver->reported = true;
            lock.unlock();
            std::fprintf(stderr, "Vantrel: screenshot not saved: %s\n", error.c_str());
            lock.lock();
        }
        g_saver->busy = false;
        g_saver->abandoned = false;
        g_saver->part.clear();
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

std::string PartName(const std::tm& when, int n) {
    std::string name = ".";
    name += ShotName(when, n);
    name += ".part";
    return name;
}

#ifdef _WIN32
bool PublishNoReplace(const fs::path& from, const fs::path& to, Publish) {
    // The C library's rename is a move without MOVEFILE_REPLACE_EXISTING:
    // it fails on an existing name, which some versions report as EACCES.
    if (_wrename(from.c_str(), to.c_str()) == 0) return true;
    if (errno == EACCES) {
        std::error_code ec;
        if (fs::exists(to, ec)) errno = EEXIST;
    }
    return false;
}
#else
bool PublishNoReplace(const fs::path& from, const fs::path& to, Publish how) {
    if (how == Publish::Rename) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
        // Only a file system (or kernel) without the flag goes on to a link.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) return false;
#endif
        how = Publish::Link;
    }
    if (how == Publish::Link) {
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        // EPERM: a file system without hard links (FAT, for one).
        if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) return false;
    }
    // The final name is taken, empty, before the whole file replaces it: only
    // an empty file can ever show under it, and only for that instant.
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    int saved = errno;
    ::unlink(to.c_str());
    errno = saved;
    return false;
}
#endif

fs::path WriteNewFile(const fs::path& folder, const std::tm& when, const std::vector<uint8_t>& bytes,
                      std::string& error, const PartWatch& watch) {
    fs::path part;
    int fd = -1;
    for (int n = 1; n <= kMaxNamesPerSecond && fd < 0; ++n) {
        part = folder / PartName(when, n);
        fd = OpenNew(part);
        if (fd < 0 && errno != EEXIST) {
            error = Text(part) + ": " + std::strerror(errno);
            return {};
        }
    }
    if (fd < 0) {
        error = Text(folder) + ": no free name for another shot in this second";
        return {};
    }
    // No part of a picture is left behind, under any name.
    auto fail = [&](std::string why) {
        error = std::move(why);
        Remove(part);
        return fs::path();
    };
    if (watch && !watch(part, false)) {
        Close(fd);
        return fail("given up");
    }
    if (!WriteAndClose(fd, bytes)) return fail(Text(part) + ": " + std::strerror(errno));
    if (watch && !watch(part, true)) return fail("given up");
    for (int n = 1; n <= kMaxNamesPerSecond; ++n) {
        const fs::path file = folder / ShotName(when, n);
        if (PublishNoReplace(part, file)) return file;
        if (errno != EEXIST) return fail(Text(file) + ": " + std::strerror(errno));
    }
    return fail(Text(folder) + ": no free name for another shot in this second");
}

void SaveShot(const uint32_t* argb, PicturesFolder pictures) {
    // The time is converted here, on the caller's thread: the conversion
    // reads the time zone from the environment, which is safe only on the
    // thread that may also change it.
    std::tm when{};
    const bool dated = LocalTime(std::time(nullptr), when);
    {
        std::lock_guard<std::mutex> lock(g_saver->mutex);
        const size_t pending = g_saver->queue.size() + (g_saver->busy ? 1 : 0);
        if (pending < kMaxPendingShots) {
            g_saver->queue.push_back(
                Shot{std::vector<uint32_t>(argb, argb + static_cast<size_t>(kWidth) * kHeight), when, dated,
                     std::move(pictures)});
            if (!g_saver->started) {
                g_saver->started = true;
                std::thread(SaveAll).detach();
            }
            g_saver->changed.notify_all();
            return;
        }
        // Dropped: the shots before it are not done, nor is their disk.
        if (g_saver->dropped) return;
        g_saver->dropped = true;
    }
    std::fprintf(stderr, "Vantrel: screenshot not saved: %d earlier ones are still being saved\n",
                 static_cast<int>(kMaxPendingShots));
}

bool WaitForShots(std::chrono::milliseconds limit, std::chrono::milliseconds clean_up) {
    std::unique_lock<std::mutex> lock(g_saver->mutex);
    if (g_saver->changed.wait_for(lock, limit, [] { return g_saver->queue.empty() && !g_saver->busy; }))
        return true;
    // The saving thread may be held for good by the folder or the disk: the
    // shots are dropped and the one it holds never gets its final name.
    g_saver->queue.clear();
    g_saver->abandoned = true;
    const fs::path part = g_saver->part;
    lock.unlock();
    std::fprintf(stderr, "Vantrel: screenshot not saved: not written within %g s\n",
                 static_cast<double>(limit.count()) / 1000.0);
    if (!part.empty()) RemoveWithin(part, clean_up);
    return false;
}

}  // namespace plat::backends
