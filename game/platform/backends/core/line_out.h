// SPDX-License-Identifier: GPL-2.0-or-later
// line_out.h - where a line meant for standard output goes on a host whose
// windowed program may have no console: to the program's own output or the
// console of the process that started it, else into a message box.
#pragma once

#include <string_view>

namespace plat::backends {

// What a host offers for showing the program's lines.
class LineHost {
public:
    virtual ~LineHost() = default;
    // Writes the text to the program's standard output; false when it has none.
    virtual bool WriteStream(std::string_view text) = 0;
    // Takes on the console of the process that started this one; false when
    // there is none to take.
    virtual bool AttachParentConsole() = 0;
    // Shows the text in a message box, marked as an error or as information,
    // and returns once it has been dismissed.
    virtual void ShowBox(std::string_view text, bool error) = 0;
};

// Writes the text where it can be read: the program's standard output, or
// else its parent's console, or, with neither, a message box without the
// text's final line end. A line is never shown in both.
void DeliverLines(LineHost& host, std::string_view text, bool error);

}  // namespace plat::backends
