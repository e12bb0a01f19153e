# SPDX-License-Identifier: GPL-2.0-or-later
# vantrel_headers(target path [DIR dir]) - the include path of a library of the
# program. Each header of `dir` (the current source folder by default) is
# linked into a folder of the library's own in the build tree, under `path`,
# the place it has in the source tree relative to game/ ("platform/graphics"),
# and that folder is the library's public include path. So a file sees
# another library's headers only when its own library links to that library,
# and an include against the layers' direction does not build. Headers in a
# private/ subfolder are linked into a folder that only the library's own
# sources see.
function(vantrel_headers target path)
  cmake_parse_arguments(arg "" "DIR" "" ${ARGN})
  if(NOT arg_DIR)
    set(arg_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(public ${CMAKE_BINARY_DIR}/include/${target})
  set(private ${CMAKE_BINARY_DIR}/include-private/${target})
  _vantrel_link_headers(${arg_DIR} ${public}/${path})
  target_include_directories(${target} PUBLIC ${public})
  if(EXISTS ${arg_DIR}/private)
    _vantrel_link_headers(${arg_DIR}/private ${private}/${path}/private)
    target_include_directories(${target} PRIVATE ${private})
  endif()
endfunction()

# Links every header of `from` into `to`, dropping links whose header is gone.
function(_vantrel_link_headers from to)
  file(MAKE_DIRECTORY ${to})
  file(GLOB stale LIST_DIRECTORIES false ${to}/*.h)
  if(stale)
    file(REMOVE ${stale})
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${from}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${to}/${name} SYMBOLIC)
  endforeach()
endfunction()
