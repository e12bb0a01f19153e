// SPDX-License-Identifier: GPL-2.0-or-later
// line_out.cpp - the choice between a stream and a message box for a line.
#include "platform/backends/core/line_out.h"

namespace plat::backends {

void DeliverLines(LineHost& host, std::string_view text, bool error) {
    if (host.WriteStream(text)) return;
    if (host.AttachParentConsole() && host.WriteStream(text)) return;
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    host.ShowBox(text, error);
}

}  // namespace plat::backends
