# SPDX-License-Identifier: GPL-2.0-or-later
# event_kind.cmake - writes OUT, the JS library that gives backend_web.js the
# kinds of input event of HEADER (event_kind.h) as VtKind, each under its
# name without the k: {None: 0, Move: 1, ...}. Fails on an enum it cannot
# read whole. The file is written only when it changes.
#   cmake -DHEADER=event_kind.h -DOUT=event_kind.js -P event_kind.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${HEADER} text)
if(NOT text MATCHES "enum Kind {([^}]*)};")
  message(FATAL_ERROR "event_kind.cmake: no `enum Kind { ... };` in ${HEADER}")
endif()
string(REPLACE "," ";" items "${CMAKE_MATCH_1}")
set(kinds "")
foreach(item IN LISTS items)
  string(STRIP "${item}" item)
  if(NOT item MATCHES "^k([A-Z][A-Za-z0-9]*) = ([0-9]+)$")
    message(FATAL_ERROR "event_kind.cmake: `${item}` in ${HEADER} is not a kind with its number (kName = N)")
  endif()
  if(kinds)
    string(APPEND kinds ", ")
  endif()
  string(APPEND kinds "${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}")
endforeach()
file(CONFIGURE OUTPUT ${OUT} @ONLY CONTENT [[
// SPDX-License-Identifier: GPL-2.0-or-later
// event_kind.js - written by the build from event_kind.h (event_kind.cmake):
// the kinds of input event of vt_host_next, for backend_web.js.
// @ts-check
var VtKindValues = {@kinds@};
mergeInto(LibraryManager.library, {$VtKind: VtKindValues});
]])
