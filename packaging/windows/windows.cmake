# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows programs' icon and version resource, and the zip: Pomrell.exe,
# Vantrel.exe, the licence, the copyright file and a short readme, side by side.
include(ExternalProject)

# The icon tool runs on the build machine, so a native build of this same
# source tree draws the icons; only the icon target of it is built.
set(host_dir ${CMAKE_CURRENT_BINARY_DIR}/host)
set(VANTREL_ICO ${host_dir}/packaging/icons/vantrel.ico)
ExternalProject_Add(host_icons
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target icons
  BUILD_BYPRODUCTS ${VANTREL_ICO}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

enable_language(RC)
configure_file(windows/vantrel.rc.in ${CMAKE_CURRENT_BINARY_DIR}/vantrel.rc @ONLY)
target_sources(vantrel PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/vantrel.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/vantrel.rc PROPERTIES OBJECT_DEPENDS ${VANTREL_ICO})
add_dependencies(vantrel host_icons)

install(TARGETS pomrell vantrel RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES copyright DESTINATION . RENAME copyright.txt)
configure_file(windows/readme.txt ${CMAKE_CURRENT_BINARY_DIR}/readme.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/readme.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME vantrel-${PROJECT_VERSION}-windows)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
