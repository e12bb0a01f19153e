// SPDX-License-Identifier: GPL-2.0-or-later
// command_line_test.cpp - the program's options: each one in both of its
// forms, abbreviations, the last of contradicting options winning, the
// factor's range, the scaling's choices, and every kind of mistake with its
// one line.
#include "platform/hub/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::CommandLine;
using plat::Scaling;
using plat::SoundOutput;
using Action = CommandLine::Action;

// The defaults are what an empty command line must yield, so a row is written only as far as its
// last member that differs: {{"--window"}, Action::Run, true} still expects scale 0, Fm and Auto.
// The members are filled by position, so a new one belongs at the end.
struct Case {
    std::vector<std::string_view> args;
    Action action = Action::Run;
    bool window = false;
    // 0 stands for no factor given. It can't be mistaken for a given one, since --scale=0 is
    // refused as an error.
    int scale = 0;
    SoundOutput sound = SoundOutput::Fm;
    Scaling scaling = Scaling::Auto;
};

// Brackets keep the word boundaries visible in a failure message: "--scale", "3" prints as
// [--scale][3], but "--scale=3" as [--scale=3], and an empty argument still shows as [].
std::string Joined(const std::vector<std::string_view>& args) {
    std::string s;
    for (std::string_view a : args) s += "[" + std::string(a) + "]";
    return s;
}

// The rows also pin how options act on each other. A factor alone turns the window on, and of
// --window and --fullscreen the later one decides.
TEST(CommandLine, ReadsEachOptionInEitherForm) {
    const Case cases[] = {
        {{}},
        {{"--fullscreen"}},
        {{"--window"}, Action::Run, true},
        {{"--window", "--fullscreen"}, Action::Run, false},
        {{"--fullscreen", "--window"}, Action::Run, true},
        {{"--scale=3"}, Action::Run, true, 3},
        {{"--scale", "3"}, Action::Run, true, 3},
        {{"--scale=1"}, Action::Run, true, 1},
        {{"--scale=007"}, Action::Run, true, 7},
        {{"--scale=2147483647"}, Action::Run, true, 2147483647},
        {{"--scale=2", "--scale", "4"}, Action::Run, true, 4},
        // Full screen after the factor: the factor stays for Alt+Enter's window.
        {{"--scale=3", "--fullscreen"}, Action::Run, false, 3},
        {{"--sound=fm"}},
        {{"--sound=speaker"}, Action::Run, false, 0, SoundOutput::Speaker},
        {{"--sound", "off"}, Action::Run, false, 0, SoundOutput::Off},
        {{"--sound=off", "--sound=fm"}},
        {{"--window", "--sound", "speaker", "--scale", "1"}, Action::Run, true, 1, SoundOutput::Speaker},
        {{"--win"}, Action::Run, true},
        {{"--scale=2", "--so", "off"}, Action::Run, true, 2, SoundOutput::Off},
        {{"--scaling=whole"}, Action::Run, false, 0, SoundOutput::Fm, Scaling::Whole},
        {{"--scaling", "sharp"}, Action::Run, false, 0, SoundOutput::Fm, Scaling::Sharp},
        {{"--scaling=sharp", "--scaling=auto"}},
        {{"--scali=whole", "--window"}, Action::Run, true, 0, SoundOutput::Fm, Scaling::Whole},
        {{"--"}},
        {{"--window", "--"}, Action::Run, true},
        {{"--help"}, Action::Help},
        {{"--h"}, Action::Help},
        {{"--version"}, Action::Version},
        {{"--v"}, Action::Version},
        // --help and --version act as they are met: what follows is not read.
        {{"--help", "--bogus"}, Action::Help},
        {{"--window", "--version", "--scale=0"}, Action::Version},
    };
    for (const Case& c : cases) {
        CommandLine got = plat::ParseCommandLine(c.args);
        EXPECT_EQ(got.action, c.action) << Joined(c.args) << " " << got.error;
        // Only the action counts for help and version. The row with --window before --version
        // leaves window at false, so comparing the settings too would demand a value the row
        // doesn't mean.
        if (c.action != Action::Run) continue;
        EXPECT_EQ(got.window, c.window) << Joined(c.args);
        EXPECT_EQ(got.scale, c.scale) << Joined(c.args);
        EXPECT_EQ(got.sound, c.sound) << Joined(c.args);
        EXPECT_EQ(got.scaling, c.scaling) << Joined(c.args);
    }
}

// Each message is checked from both ends, by its own beginning and by the tail common to all, and
// then for being a single line without control characters.
TEST(CommandLine, MistakesGiveOneLineNamingThemAndPointingToHelp) {
    struct Bad {
        std::vector<std::string_view> args;
        // Only the beginning of the message after "vantrel: ", so a row may stop early: the one
        // for '0' spells out the hint in parentheses, the one for '-1' leaves it out.
        std::string_view what;
    };
    // An exact name wins over a longer one it begins: --scale alone lacks its argument and isn't
    // ambiguous with --scaling. An option that needs an argument takes the next word whatever it
    // looks like, so "--scale", "--window" complains of the value '--window'. An abbreviation that
    // fits one option is reported by its full name, --vers as '--version'. The literal with \x9b
    // is split because a hex escape would swallow the digits 31 after it.
    const Bad cases[] = {
        {{"--foo"}, "unrecognized option '--foo'"},
        {{"--foo=1"}, "unrecognized option '--foo'"},
        {{"--window", "--bogus", "--help"}, "unrecognized option '--bogus'"},
        {{"-w"}, "unrecognized option '-w'"},
        {{"x"}, "extra operand 'x'"},
        {{"-"}, "extra operand '-'"},
        {{"--", "--window"}, "extra operand '--window'"},
        {{"--s=2"}, "option '--s' is ambiguous; possibilities: '--scale' '--scaling' '--sound'"},
        {{"--sc=2"}, "option '--sc' is ambiguous; possibilities: '--scale' '--scaling'"},
        {{"--window=yes"}, "option '--window' doesn't allow an argument"},
        {{"--help=x"}, "option '--help' doesn't allow an argument"},
        {{"--vers=1"}, "option '--version' doesn't allow an argument"},
        {{"--scale"}, "option '--scale' requires an argument"},
        {{"--window", "--sound"}, "option '--sound' requires an argument"},
        {{"--scale=0"}, "invalid argument '0' for '--scale' (a whole number from 1)"},
        {{"--scale=-1"}, "invalid argument '-1' for '--scale'"},
        {{"--scale", "-2"}, "invalid argument '-2' for '--scale'"},
        {{"--scale=+2"}, "invalid argument '+2' for '--scale'"},
        {{"--scale=2x"}, "invalid argument '2x' for '--scale'"},
        {{"--scale=1.5"}, "invalid argument '1.5' for '--scale'"},
        {{"--scale= 2"}, "invalid argument ' 2' for '--scale'"},
        {{"--scale="}, "invalid argument '' for '--scale'"},
        {{"--scale=2147483648"}, "invalid argument '2147483648' for '--scale'"},
        {{"--scale=99999999999999999999"}, "invalid argument '99999999999999999999' for '--scale'"},
        {{"--scale", "--window"}, "invalid argument '--window' for '--scale'"},
        {{"--sound=loud"}, "invalid argument 'loud' for '--sound' (fm, speaker or off)"},
        {{"--sound=FM"}, "invalid argument 'FM' for '--sound'"},
        {{"--sound="}, "invalid argument '' for '--sound'"},
        {{"--so", "spk"}, "invalid argument 'spk' for '--sound'"},
        {{"--scaling=smooth"}, "invalid argument 'smooth' for '--scaling' (auto, whole or sharp)"},
        {{"--scaling=Whole"}, "invalid argument 'Whole' for '--scaling'"},
        {{"--scaling"}, "option '--scaling' requires an argument"},
        // Control characters are shown escaped: the line stays one line, and
        // no escape sequence reaches the terminal. Other bytes stay as given.
        {{"--sound=x\ny"}, "invalid argument 'x\\ny' for '--sound'"},
        {{"--sound", "\x1b[31mred"}, "invalid argument '\\x1b[31mred' for '--sound'"},
        {{"--scale=\t2\r"}, "invalid argument '\\t2\\r' for '--scale'"},
        {{"--scaling=a\x7f\x01"}, "invalid argument 'a\\x7f\\x01' for '--scaling'"},
        {{"--foo\n=1"}, "unrecognized option '--foo\\n'"},
        {{"--w\x1b]0;title\x07"}, "unrecognized option '--w\\x1b]0;title\\a'"},
        {{"x\ny"}, "extra operand 'x\\ny'"},
        {{"-\x1b"}, "unrecognized option '-\\x1b'"},
        {{"--sound=\xc2\x9b"
          "31m"},
         "invalid argument '\\xc2\\x9b31m' for '--sound'"},
        {{"--sound=caf\xc3\xa9 a\\n"}, "invalid argument 'caf\xc3\xa9 a\\n' for '--sound'"},
    };
    const std::string_view tail = ". Try 'vantrel --help' for more information.\n";
    for (const Bad& c : cases) {
        CommandLine got = plat::ParseCommandLine(c.args);
        // Fatal, as the text checks below mean nothing without an error; the rows after a failing
        // one are then not run.
        ASSERT_EQ(got.action, Action::Error) << Joined(c.args);
        const std::string& e = got.error;
        EXPECT_TRUE(e.starts_with("vantrel: " + std::string(c.what))) << Joined(c.args) << ": " << e;
        EXPECT_TRUE(e.ends_with(tail)) << e;
        // The first newline must be the last character, which rules out a second one. For an empty
        // string both sides would be npos, so it is the check of the tail that catches that case.
        EXPECT_EQ(e.find('\n'), e.size() - 1) << e;
        // Stops before the closing newline, the one control character allowed. Writing i + 1 on
        // the left keeps an empty string from wrapping size() - 1.
        for (size_t i = 0; i + 1 < e.size(); ++i) {
            // Where char is signed, the byte 0xc3 of the row with "caf" would be negative and fail
            // the test for 0x20; as unsigned it is 195 and passes.
            unsigned char b = static_cast<unsigned char>(e[i]);
            EXPECT_TRUE(b >= 0x20 && b != 0x7f) << "control character at " << i << " of " << e;
        }
    }
    // One message compared whole, since a matching beginning and end would not show extra text
    // between them.
    EXPECT_EQ(plat::ParseCommandLine({{"--foo"}}).error,
              "vantrel: unrecognized option '--foo'. Try 'vantrel --help' for more information.\n");
}

// The program's name has to be skipped: read as an argument, "Vantrel" would be an extra operand
// and the action Error.
TEST(CommandLine, MainsArgumentsAfterTheProgramsName) {
    const char* argv[] = {"Vantrel", "--sound=off", "--window", nullptr};
    CommandLine got = plat::ParseCommandLine(3, argv);
    EXPECT_EQ(got.action, Action::Run);
    EXPECT_TRUE(got.window);
    EXPECT_EQ(got.sound, SoundOutput::Off);
    // With a count of 0 there is not even a name to skip, and the result must still be a plain
    // run.
    EXPECT_EQ(plat::ParseCommandLine(0, argv).action, Action::Run);
}

// The list of options is kept by hand, so a new option needs its entry here to be covered.
TEST(CommandLine, UsageHasALineForEveryOption) {
    std::string_view usage = plat::Usage();
    // The newline and two spaces put before each entry tie it to the start of a line, and its
    // closing space to the whole spelling, so a mention inside another option's description
    // doesn't count.
    for (std::string_view opt : {"--fullscreen ", "--window ", "--scale=N ", "--scaling=auto|whole|sharp ",
                                 "--sound=fm|speaker|off ", "--help ", "--version "})
        EXPECT_NE(usage.find("\n  " + std::string(opt)), std::string_view::npos) << opt;
    EXPECT_TRUE(usage.starts_with("Usage: vantrel [OPTION]...\n"));
    EXPECT_TRUE(usage.ends_with("\n"));
    size_t start = 0;
    // The length leaves out the newline, so a line may have 79 bytes at most. Text after the last
    // newline would go unmeasured, which is why the usage must end with one.
    for (size_t end; (end = usage.find('\n', start)) != std::string_view::npos; start = end + 1)
        EXPECT_LT(end - start, 80u) << usage.substr(start, end - start);
}

}  // namespace
