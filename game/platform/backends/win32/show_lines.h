// SPDX-License-Identifier: GPL-2.0-or-later
// show_lines.h - lines for the user of a windowed program: on the console it
// was started from, or in a message box titled "Vantrel" when it has none.
#pragma once

#include <string_view>

namespace plat::win32 {

enum class Stream { Output, Error };

// Writes the text (lines, each ending in '\n') to standard output (or
// standard error) or the parent's console; with neither, shows it in a
// message box with an error or an information icon and returns once the box
// has been dismissed.
void ShowLines(std::string_view text, bool error, Stream stream = Stream::Output);

}  // namespace plat::win32
