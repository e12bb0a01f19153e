// SPDX-License-Identifier: GPL-2.0-or-later
// threaded_output.cpp - the output's thread and its bookkeeping: what is
// asked for is posted in order, and what the device calls found is recorded
// under a lock that no one holds across a device call.
#include "platform/outputs/threaded_output.h"

#include "platform/audio/audio.h"
#include "platform/outputs/audio_log.h"

namespace plat {

ThreadedOutput::~ThreadedOutput() { Finish(); }

void ThreadedOutput::Post(std::function<void()> job) {
    // Under m_.
    ++pending_;
    jobs_.push_back(std::move(job));
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    wake_.notify_one();
}

void ThreadedOutput::Work() {
    std::unique_lock lock(m_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
        if (--pending_ == 0) idle_.notify_all();
    }
}

bool ThreadedOutput::ReadyAhead(Deadline, Format&, bool& made, std::string&) {
    made = false;
    return true;
}

void ThreadedOutput::Prepare() {
    std::lock_guard lock(m_);
    if (prepared_) return;
    prepared_ = true;
    Post([this] {
        // The audio path's tables are built here too, off the way to the first sound.
        audio::Prepare(kRate);
        Format granted;
        bool made = false;
        std::string why;
        bool there = ReadyAhead(AnswerBy(), granted, made, why);
        std::lock_guard held(m_);
        if (there && made) {
            opened_ = true;
            format_ = granted;
        }
        if (!there && !opened_) {
            failed_ = true;
            why_ = why;
        }
    });
}

void ThreadedOutput::Open() {
    std::lock_guard lock(m_);
    if (asked_) return;
    asked_ = true;
    failed_ = false;
    if ((opened_ && !stop_pending_ && !DeviceLost()) || open_pending_) return;
    open_pending_ = true;
    Post([this] {
        bool had = false, lost = false;
        {
            std::lock_guard held(m_);
            had = opened_;
        }
        if (had) {
            lost = DeviceLost();
            if (!lost) {
                std::lock_guard held(m_);
                open_pending_ = false;
                return;  // readied ahead meanwhile
            }
            StopDevice(true);
        }
        Format granted;
        std::string why;
        bool ok = OpenDevice(AnswerBy(), granted, why);
        std::lock_guard held(m_);
        open_pending_ = false;
        opened_ = ok;
        if (ok) {
            format_ = granted;
        } else {
            failed_ = true;
            why_ = why;
        }
    });
}

Output::Phase ThreadedOutput::Poll() {
    std::lock_guard lock(m_);
    if (running_) return Phase::Running;
    if (asked_ && opened_ && !open_pending_ && !stop_pending_) return Phase::Ready;
    if (asked_ && failed_) return Phase::Failed;
    if (pending_ > 0) return Phase::Busy;
    if (failed_) return Phase::Failed;
    return Phase::Idle;
}

Output::Format ThreadedOutput::Granted() const {
    std::lock_guard lock(m_);
    return format_;
}

void ThreadedOutput::Run() {
    std::lock_guard lock(m_);
    if (running_ || !opened_) return;
    running_ = true;
    gate_.Open();
    Post([this] { StartDevice(); });
}

void ThreadedOutput::Close() {
    gate_.Close();
    std::lock_guard lock(m_);
    running_ = false;
    asked_ = false;
    if (stop_pending_ || (!opened_ && !open_pending_)) return;
    stop_pending_ = true;
    Post([this] {
        bool keep = StopDevice(DeviceLost());
        std::lock_guard held(m_);
        stop_pending_ = false;
        if (!keep) opened_ = false;
    });
}

bool ThreadedOutput::Lost() {
    {
        std::lock_guard held(m_);
        if (!running_) return false;
    }
    if (!DeviceLost()) return false;
    // The loss's own reason, never an earlier open's, nor none at all.
    std::string why = DeviceLostWhy();
    if (why.empty()) why = "the device stopped";
    std::lock_guard held(m_);
    why_ = std::move(why);
    return true;
}

std::string ThreadedOutput::Why() const {
    std::lock_guard lock(m_);
    return why_;
}

bool ThreadedOutput::Finish() {
    std::unique_lock lock(m_);
    quit_ = true;
    wake_.notify_one();
    // A device call that hangs must not hold up the program's end: past the
    // time a device takes to close, the thread is left to the process's exit.
    bool done = idle_.wait_for(lock, kFinishTime, [this] { return pending_ == 0; });
    lock.unlock();
    if (!worker_.joinable()) return true;
    if (done) {
        worker_.join();
    } else {
        audiolog::Note("%s: still waiting on its device at the end", name_);
        worker_.detach();
    }
    return done;
}

}  // namespace plat
