// SPDX-License-Identifier: GPL-2.0-or-later
// command_line.h - the program's options, read GNU style (long options,
// "--opt=value" and "--opt value", unambiguous abbreviations, "--" ends
// them), into the choices the platform starts with.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/hub/hub.h"

namespace plat {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    bool window = false;              // a window instead of borderless full screen
    int scale = 0;                    // the window's factor; 0 leaves it to the back end
    Scaling scaling = Scaling::Auto;  // how the picture fits the screen or window
    SoundOutput sound = SoundOutput::Fm;
    std::string error;  // for Action::Error: the one line for standard error
};

// Reads the arguments after the program's name. --help and --version act at
// once, as they are met; of options that contradict each other the last wins.
CommandLine ParseCommandLine(std::span<const std::string_view> args);
// The same, from main's own arguments.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The text of --help, every option with a line, ending in a line end.
std::string_view Usage();
// The line of --version, ending in a line end.
std::string_view VersionLine();

}  // namespace plat
