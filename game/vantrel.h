// SPDX-License-Identifier: GPL-2.0-or-later
// vantrel.h - the game's main program: start-up and the failure report.
#pragma once

#include <string>

// Prints "label: " and the graphics layer's message for the last error, then halts with 1.
[[noreturn]] void ReportFailure(const std::string& label);
// Start-up steps 2-11: drivers and fonts registered, generator seeded, graphics
// mode, the title screen, the mouse reset, the markers drawn and saved, the status bar.
void StartUp();
// The main program after the sound unit's own start-up (FmInit): StartUp, then PlayLoop.
[[noreturn]] void VantrelMain();
