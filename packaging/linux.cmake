# SPDX-License-Identifier: GPL-2.0-or-later
# The install rules on Linux, laid out as a Debian package wants them, and the
# .deb's settings: its dependencies are found by dpkg-shlibdeps.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/vantrel)
set(id io.github.vantrel.vantrel)

# Every folder the install makes is 0755, whatever the umask of the one who
# installs or packages (files are 0644 and the program 0755 already): the
# .deb is the same from any build, and lintian takes no other.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The game goes to games/ as Debian keeps games, under its lower-case command
# name (the build keeps Vantrel), with the command in bin/ a link to it.
# Stripping leaves the .comment and .note sections, which only a debugger
# could want: they go too.
install(TARGETS vantrel RUNTIME DESTINATION games)
install(CODE [[
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(RENAME "${root}/games/Vantrel" "${root}/games/vantrel")
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${root}/games/vantrel"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
]])
# The link is made in the build tree and installed as a file is, so that
# bin/ is made with the folders' permissions above (file(MAKE_DIRECTORY) in
# an install script would follow the umask).
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/bin)
file(CREATE_LINK ../games/vantrel ${CMAKE_CURRENT_BINARY_DIR}/bin/vantrel SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bin/vantrel DESTINATION bin)
# Relocations read-only once loaded, as Debian builds its programs.
target_link_options(vantrel PRIVATE -Wl,-z,relro -Wl,-z,now)

foreach(size IN LISTS VANTREL_ICON_SIZES)
  install(FILES ${icon_dir}/vantrel-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vantrel.png)
endforeach()
install(FILES ${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES copyright DESTINATION ${doc_dir})

# The manual page and the changelog, compressed as Debian keeps them (-n:
# no name or time stamp, so the same input gives the same file).
set(gz_dir ${CMAKE_CURRENT_BINARY_DIR}/gz)
foreach(file vantrel.6 changelog)
  add_custom_command(
    OUTPUT ${gz_dir}/${file}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gz_dir}
    COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/${file} > ${gz_dir}/${file}.gz
    DEPENDS ${file}
    VERBATIM)
  list(APPEND gz_files ${gz_dir}/${file}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${gz_files})
install(FILES ${gz_dir}/vantrel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${gz_dir}/changelog.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# dpkg-shlibdeps takes the library versions of the release the .deb is made
# on, so one made on Debian 12 installs on 12 and 13 alike, while one made on
# a later release installs only there: its version says which (1.0.0~deb13).
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
if(EXISTS /etc/os-release)
  file(STRINGS /etc/os-release os_release REGEX "^(ID|VERSION_ID)=")
  if("ID=debian" IN_LIST os_release AND os_release MATCHES "VERSION_ID=\"?([0-9]+)")
    if(CMAKE_MATCH_1 GREATER 12)
      string(APPEND CPACK_DEBIAN_PACKAGE_VERSION "~deb${CMAKE_MATCH_1}")
    endif()
  endif()
endif()
