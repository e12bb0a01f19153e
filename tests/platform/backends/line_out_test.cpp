// SPDX-License-Identifier: GPL-2.0-or-later
// line_out_test.cpp - a line goes to the stream when the program has one or can
// borrow its parent's console, and into a message box only when it has neither.
#include "platform/backends/core/line_out.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A host whose standard output appears once the parent's console is taken,
// if that console exists.
class FakeHost final : public plat::backends::LineHost {
public:
    FakeHost(bool own_stream, bool parent_console) : stream_(own_stream), parent_(parent_console) {}
    bool WriteStream(std::string_view text) override {
        if (!stream_) return false;
        streamed += text;
        return true;
    }
    bool AttachParentConsole() override {
        ++attaches;
        stream_ = parent_;
        return parent_;
    }
    void ShowBox(std::string_view text, bool error) override {
        boxed += text;
        boxed += error ? " [error]" : " [information]";
    }

    std::string streamed, boxed;
    int attaches = 0;

private:
    bool stream_, parent_;
};

TEST(LineOut, GoesToTheStreamWhenThereIsOneElseToABox) {
    struct Case {
        const char* name;
        bool own_stream, parent_console;
        const char* text;
        bool error;
        const char* streamed;
        const char* boxed;
        int attaches;
    };
    const Case cases[] = {
        {"own output (console or redirected)", true, true, "Mouse not present ! Program halted.\n", true,
         "Mouse not present ! Program halted.\n", "", 0},
        {"started from a console", false, true, "^C\n", true, "^C\n", "", 1},
        {"no console at all", false, false, "Mouse not present ! Program halted.\n", true, "",
         "Mouse not present ! Program halted. [error]", 1},
        {"box drops a CR LF end", false, false, "Small: Font file not found\r\n", true, "",
         "Small: Font file not found [error]", 1},
        {"box keeps inner line ends", false, false, "usage: Vantrel\n  --help\n", false, "",
         "usage: Vantrel\n  --help [information]", 1},
        {"box of a text without a line end", false, false, "BGI Error", true, "", "BGI Error [error]", 1},
    };
    for (const Case& c : cases) {
        FakeHost host(c.own_stream, c.parent_console);
        plat::backends::DeliverLines(host, c.text, c.error);
        EXPECT_EQ(host.streamed, c.streamed) << c.name;
        EXPECT_EQ(host.boxed, c.boxed) << c.name;
        EXPECT_EQ(host.attaches, c.attaches) << c.name;
    }
}

}  // namespace
