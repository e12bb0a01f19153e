// SPDX-License-Identifier: GPL-2.0-or-later
// command_line.cpp - the option table, the GNU-style reading of the
// arguments against it, and the texts of --help and --version.
#include "platform/hub/command_line.h"

#include <charconv>
#include <utility>
#include <vector>

namespace plat {
namespace {

// Turns the program's arguments into one CommandLine value: each argument is split at its first
// '=', its name is looked up in kOptions, and the Opt found there picks the case that checks and
// stores the value. Reading ends at the first error, --help or --version; otherwise a later option
// overrides an earlier one on the same setting. Nothing is printed here: errors and texts go back
// to the caller as strings.
enum class Opt { Fullscreen, Window, Scale, Scaling, Sound, Help, Version };

struct OptionSpec {
    std::string_view name;
    Opt opt;
    bool takes_value;
};

// A new option needs a row here, a case in ParseCommandLine's switch and a line in kUsage. The
// order of rows only shows in the list of candidates for an ambiguous name.
constexpr OptionSpec kOptions[] = {
    {"fullscreen", Opt::Fullscreen, false}, {"window", Opt::Window, false}, {"scale", Opt::Scale, true},
    {"scaling", Opt::Scaling, true},        {"sound", Opt::Sound, true},    {"help", Opt::Help, false},
    {"version", Opt::Version, false},
};

constexpr std::string_view kUsage =
    "Usage: vantrel [OPTION]...\n"
    "A target-practice game: aim with the mouse, fire with the left button.\n"
    "Esc ends the game, in play and from the title; the prize screen takes a key\n"
    "only once its tune has played. F12 (or Print Screen) saves the picture in\n"
    "the pictures folder; Alt+Enter switches between full screen and a window.\n"
    "\n"
    "  --fullscreen            borderless full screen (the default)\n"
    "  --window                a window at 2x, or the largest whole factor that fits\n"
    "  --scale=N               the window's whole-number factor N (implies --window)\n"
    "  --scaling=auto|whole|sharp  the picture at a whole factor (whole) or as large\n"
    "                          as fits, its pixels kept sharp (sharp); auto, the\n"
    "                          default, is whole where that fills 3/4 of the height\n"
    "  --sound=fm|speaker|off  the FM chip (the default), the PC speaker, or silence\n"
    "  --help                  show this help and exit\n"
    "  --version               show the version and exit\n";

// VANTREL_VERSION has to be a string literal, since it is joined to its neighbours at compile
// time.
constexpr std::string_view kVersionLine = "Vantrel " VANTREL_VERSION "\n";

// `s` in single quotes, for the one line of a mistake. A control character
// would break the line or reach the terminal as an escape sequence, so each
// is shown escaped as C writes it: \n, \t, ... or \x1b. So are the C1
// controls in their UTF-8 form (\xc2\x80 to \xc2\x9f), which some terminals
// obey too; every other byte is shown as given.
std::string Quoted(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string q(1, '\'');
    auto hex = [&q](unsigned char b) {
        q += "\\x";
        q += kHex[b >> 4];
        q += kHex[b & 0xf];
    };
    for (size_t i = 0; i < s.size(); ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b == 0xc2 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xe0) == 0x80) {
            hex(b);
            hex(static_cast<unsigned char>(s[++i]));
        } else if (b >= 0x07 && b <= 0x0d) {
            q += '\\';
            q += "abtnvfr"[b - 0x07];
        } else if (b < 0x20 || b == 0x7f) {
            hex(b);
        } else {
            q += static_cast<char>(b);
        }
    }
    q += '\'';
    return q;
}

// Starts from a fresh CommandLine, so settings read before the error are dropped. `what` comes
// without a full stop, which is added here.
CommandLine Failed(const std::string& what) {
    CommandLine c;
    c.action = CommandLine::Action::Error;
    c.error = "vantrel: " + what + ". Try 'vantrel --help' for more information.\n";
    return c;
}

// The option named `name` (without its dashes): an exact name, or else the
// beginning of exactly one. Null when there is none; `ambiguous` lists the
// candidates when there are several.
const OptionSpec* Find(std::string_view name, std::string& ambiguous) {
    std::vector<const OptionSpec*> found;
    for (const OptionSpec& o : kOptions) {
        if (o.name == name) return &o;
        // An empty name, as in "--=x", would begin every option; it is left out so that it counts
        // as unrecognized, not ambiguous.
        if (!name.empty() && o.name.starts_with(name)) found.push_back(&o);
    }
    if (found.size() == 1) return found.front();
    // Each candidate brings its own leading space: "--s" gives " '--scale' '--scaling' '--sound'",
    // ready to follow a colon.
    for (const OptionSpec* o : found) ambiguous += " '--" + std::string(o->name) + "'";
    return nullptr;
}

// A whole number from 1 up, in decimal digits alone.
bool ParseScale(std::string_view text, int& scale) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), scale);
    // The end check refuses "4x", where reading stops at the x; ec refuses a number too large for
    // int; the last test refuses 0. Leading zeros pass, so "03" is 3.
    return ec == std::errc{} && end == text.data() + text.size() && scale >= 1;
}

// One of `choices` by its exact name.
template <typename T, size_t N>
bool ParseChoice(std::string_view text, const std::pair<std::string_view, T> (&choices)[N], T& value) {
    // Unlike option names, values cannot be shortened: "--sound=sp" fails. `value` stays untouched
    // when nothing matches.
    for (const auto& [name, choice] : choices) {
        if (text == name) {
            value = choice;
            return true;
        }
    }
    return false;
}

// The error texts in ParseCommandLine and kUsage spell these names out by hand, so they have to
// change together.
constexpr std::pair<std::string_view, SoundOutput> kSounds[] = {
    {"fm", SoundOutput::Fm}, {"speaker", SoundOutput::Speaker}, {"off", SoundOutput::Off}};
constexpr std::pair<std::string_view, Scaling> kScalings[] = {
    {"auto", Scaling::Auto}, {"whole", Scaling::Whole}, {"sharp", Scaling::Sharp}};

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--") {
            if (i + 1 < args.size()) return Failed("extra operand " + Quoted(args[i + 1]));
            break;
        }
        if (!arg.starts_with("--")) {
            // A lone "-" and an empty argument count as operands; "-h" is an unrecognized option,
            // as there are no short ones.
            if (arg.size() > 1 && arg.front() == '-') return Failed("unrecognized option " + Quoted(arg));
            return Failed("extra operand " + Quoted(arg));
        }
        std::string_view name = arg.substr(2);
        size_t eq = name.find('=');
        // Kept apart from the value, so that "--scale=" has an empty value, refused as invalid,
        // and does not take the next argument.
        bool inline_value = eq != std::string_view::npos;
        std::string_view value = inline_value ? name.substr(eq + 1) : std::string_view{};
        if (inline_value) name = name.substr(0, eq);

        std::string ambiguous;
        const OptionSpec* o = Find(name, ambiguous);
        if (!o && !ambiguous.empty())
            return Failed("option " + Quoted(arg.substr(0, 2 + name.size())) +
                          " is ambiguous; possibilities:" + ambiguous);
        if (!o) return Failed("unrecognized option " + Quoted(arg.substr(0, 2 + name.size())));
        // Messages from here on show the full name, even if "--so" was typed.
        std::string shown = "--" + std::string(o->name);
        if (!o->takes_value && inline_value)
            return Failed("option " + Quoted(shown) + " doesn't allow an argument");
        if (o->takes_value && !inline_value) {
            if (i + 1 == args.size()) return Failed("option " + Quoted(shown) + " requires an argument");
            // The next argument is the value whatever it looks like: "--scale --window" fails with
            // '--window' as an invalid number.
            value = args[++i];
        }

        switch (o->opt) {
        // Arguments after this one are not read, so a mistake there goes unreported, while one
        // before it has already returned an error.
        case Opt::Help: c.action = CommandLine::Action::Help; return c;
        case Opt::Version: c.action = CommandLine::Action::Version; return c;
        case Opt::Fullscreen: c.window = false; break;
        case Opt::Window: c.window = true; break;
        case Opt::Scale:
            // A factor is a window's: asking for one asks for the window.
            if (!ParseScale(value, c.scale))
                return Failed("invalid argument " + Quoted(value) + " for " + Quoted(shown) +
                              " (a whole number from 1)");
            // A later --fullscreen clears this again but leaves the factor in c.scale.
            c.window = true;
            break;
        case Opt::Scaling:
            if (!ParseChoice(value, kScalings, c.scaling))
                return Failed("invalid argument " + Quoted(value) + " for " + Quoted(shown) +
                              " (auto, whole or sharp)");
            break;
        case Opt::Sound:
            if (!ParseChoice(value, kSounds, c.sound))
                return Failed("invalid argument " + Quoted(value) + " for " + Quoted(shown) +
                              " (fm, speaker or off)");
            break;
        }
    }
    return c;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    // Skips the program's name. With argc 0 both ends are argv itself, which gives an empty list.
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    return ParseCommandLine(args);
}

std::string_view Usage() { return kUsage; }
std::string_view VersionLine() { return kVersionLine; }

}  // namespace plat
