// SPDX-License-Identifier: GPL-2.0-or-later
// main.cpp - program entry: the command line read first, so that --help,
// --version and a mistaken option end the program before anything opens;
// then the platform on the host's back end, the sound unit's start-up, and
// the main program.
#include "platform/backends/core/host.h"
#include "platform/hub/command_line.h"
#include "platform/hub/hub.h"
#include "sound/fm_sound.h"
#include "vantrel.h"

int main(int argc, char** argv) {
    using Action = plat::CommandLine::Action;
    const plat::CommandLine options = plat::ParseCommandLine(argc, argv);
    switch (options.action) {
    case Action::Help: plat::HostMessage(plat::Usage(), false); return 0;
    case Action::Version: plat::HostMessage(plat::VersionLine(), false); return 0;
    case Action::Error: plat::HostMessage(options.error, true); return 2;
    case Action::Run: break;
    }
    plat::Start(
        plat::HostBackend({.window = options.window, .scale = options.scale, .scaling = options.scaling}),
        options.sound);
    FmInit();
    VantrelMain();
}
