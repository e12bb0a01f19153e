# SPDX-License-Identifier: GPL-2.0-or-later
# stamp.cmake - writes the page's service worker, PAGE_DIR/sw.js (or OUT),
# from TEMPLATE (web/sw.js): the SHA-256 of each of FILES in PAGE_DIR as a
# subresource integrity value, and the version the worker keeps them under,
# VERSION and the start of a SHA-256 over those sums, which changes with any
# file's content. The file is written only when it changes.
#   cmake -DPAGE_DIR=DIR -DVERSION=1.0.0 -DTEMPLATE=sw.js "-DFILES=a;b" [-DOUT=FILE] -P stamp.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT OUT)
  set(OUT ${PAGE_DIR}/sw.js)
endif()
set(digits ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/)

# `file`'s SHA-256 in base64, as sha256-...=, into `out`.
function(integrity file out)
  file(SHA256 ${file} hex)
  # 32 bytes and a zero: eleven groups of three bytes, four digits each, the
  # last digit standing for the zero, which base64 writes as "=".
  string(APPEND hex 00)
  set(text "")
  foreach(at RANGE 0 60 6)
    string(SUBSTRING ${hex} ${at} 6 group)
    math(EXPR value "0x${group}")
    foreach(shift 18 12 6 0)
      math(EXPR digit "(${value} >> ${shift}) & 63")
      string(SUBSTRING ${digits} ${digit} 1 c)
      string(APPEND text ${c})
    endforeach()
  endforeach()
  string(SUBSTRING ${text} 0 43 text)
  set(${out} "sha256-${text}=" PARENT_SCOPE)
endfunction()

set(sums "")
foreach(f IN LISTS FILES)
  if(NOT EXISTS ${PAGE_DIR}/${f})
    message(FATAL_ERROR "stamp.cmake: no ${PAGE_DIR}/${f}")
  endif()
  integrity(${PAGE_DIR}/${f} sum)
  if(sums)
    string(APPEND sums ", ")
  endif()
  string(APPEND sums "'${f}': '${sum}'")
endforeach()
string(SHA256 all "${sums}")
string(SUBSTRING ${all} 0 12 all)
set(VERSION ${VERSION}-${all})
# The template holds `/* @SUMS@ */ {}`, which stays JavaScript for its type
# check, where the sums go.
file(READ ${TEMPLATE} template)
string(FIND "${template}" "/* @SUMS@ */ {}" at)
if(at LESS 0)
  message(FATAL_ERROR "stamp.cmake: no `/* @SUMS@ */ {}` in ${TEMPLATE}")
endif()
string(REPLACE "/* @SUMS@ */ {}" "{@SUMS@}" template "${template}")
set(SUMS ${sums})
file(CONFIGURE OUTPUT ${OUT} CONTENT "${template}" @ONLY)
