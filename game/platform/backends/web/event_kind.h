// SPDX-License-Identifier: GPL-2.0-or-later
// event_kind.h - the kinds of input event that the page's side of the web
// back end (backend_web.js) hands to backend_web.cpp through vt_host_next.
// The build writes them out for backend_web.js as VtKind, each under its name
// without the k (VtKind.Move is kMove): event_kind.cmake reads this enum,
// which so keeps one line, each kind with its number.
#pragma once

namespace plat::web {

enum Kind { kNone = 0, kMove = 1, kButton = 2, kKey = 3, kResize = 4, kTouch = 5, kScreenKey = 6 };

}  // namespace plat::web
