// SPDX-License-Identifier: GPL-2.0-or-later
// host_base_test.cpp - what every host back end does the same way, on a host
// that records its calls: each present kept and then shown, the keys kept
// from the game acted on, and the end in its order, a shot taken just before
// it saved whole before the process ends.
#include "platform/backends/core/host_base.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/outputs/output.h"

namespace {

namespace fs = std::filesystem;
using plat::backends::HostBase;
using plat::backends::KeyKind;

using Log = std::vector<std::string>;

class FakeOutput final : public plat::Output {
public:
    FakeOutput(const char* name, Log& log) : name_(name), log_(log) {}
    const char* Name() const override { return name_; }
    void Open() override {}
    Phase Poll() override { return Phase::Idle; }
    Format Granted() const override { return {}; }
    void Run() override {}
    void Close() override { log_.push_back(std::string("close ") + name_); }
    bool Lost() override { return false; }
    bool Finish() override {
        log_.push_back(std::string("finish ") + name_);
        return true;
    }

private:
    const char* name_;
    Log& log_;
};

// How a test gets back from the end.
struct Ended {};

class FakeHost final : public HostBase {
public:
    FakeHost(Log& log, fs::path pictures) : HostBase(plat::Scaling::Whole), log_(log), pictures_(pictures) {}
    using HostBase::Picture;
    using HostBase::SetOutputs;
    using HostBase::TakeKey;

    uint64_t Now() override { return 0; }
    void Pump() override {}
    void WaitEvent(uint64_t) override {}
    bool OpenScreen() override { return true; }
    void CloseScreen() override { log_.push_back("close screen"); }
    bool HasPointer() override { return true; }
    void WarpPointer(int, int) override {}
    uint32_t TimeOfDay() override { return 0; }
    void WriteOut(std::string_view) override {}

private:
    void ShowPicture() override { log_.push_back("show"); }
    void SwitchScreen() override { log_.push_back("switch"); }
    plat::backends::PicturesFolder Pictures() override {
        return [folder = pictures_] { return folder; };
    }
    // The test is of the end's order, not of the disk's speed: a sanitizer's
    // build may take longer than the game waits to save a shot.
    std::chrono::milliseconds ShotsAtEnd() const override { return std::chrono::seconds(30); }
    // Notes the screenshots whole on the disk by then.
    [[noreturn]] void EndProcess(int code) override {
        int shots = 0;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(pictures_ / "Vantrel", ec))
            shots += f.path().extension() == ".png" ? 1 : 0;
        log_.push_back("end " + std::to_string(code) + " with " + std::to_string(shots) + " shots");
        throw Ended{};
    }

    Log& log_;
    fs::path pictures_;
};

class HostBaseTest : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_ = fs::temp_directory_path() / ("vantrel-host-" + std::to_string(getpid()));
    Log log_;
    FakeHost host_{log_, dir_};
};

TEST_F(HostBaseTest, KeepsEachPresentThenShowsIt) {
    auto frame = std::make_unique<plat::Frame>();
    frame->pixels[0][0] = 15;
    host_.Present(*frame);
    EXPECT_EQ(log_, Log{"show"});
    EXPECT_EQ(host_.Picture().Argb()[0], 0xFFFFFFFFu);
}

TEST_F(HostBaseTest, ActsOnTheKeysItKeepsAndLeavesTheRestToTheGame) {
    struct Event {
        KeyKind key;
        bool down, repeat, alt, taken;
    };
    const Event events[] = {
        {KeyKind::Enter, true, false, true, true},    // Alt+Enter switches the screen
        {KeyKind::Enter, true, true, true, true},     // its repeat does nothing
        {KeyKind::Enter, false, false, false, true},  // nor its release
        {KeyKind::Enter, true, false, false, false},  // Enter alone is the game's
        {KeyKind::Other, true, false, true, false},
    };
    for (const Event& e : events) EXPECT_EQ(host_.TakeKey(e.key, e.down, e.repeat, e.alt), e.taken);
    EXPECT_EQ(log_, Log{"switch"});
}

TEST_F(HostBaseTest, EndsInOneOrderWithTheShotJustTakenSavedWhole) {
    FakeOutput first("first", log_), second("second", log_);
    host_.SetOutputs({&first, &second});
    ASSERT_EQ(host_.AudioOutputs().size(), 2u);
    EXPECT_TRUE(host_.TakeKey(KeyKind::Shot, true, false, false));
    EXPECT_THROW(host_.Exit(3), Ended);
    EXPECT_EQ(log_, (Log{"close screen", "close first", "close second", "finish first", "finish second",
                         "end 3 with 1 shots"}));
}

}  // namespace
