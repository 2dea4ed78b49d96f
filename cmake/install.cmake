# What `cmake --install` puts where (GNUInstallDirs), and the Debian package CPack makes of it.
#
#   bin/                         tavrix-sim, tavrix-sim-window (side by side: the one starts the other)
#   share/tavrix-sim/            serv/ and bmp/, only ever read
#   share/applications/          the menu entry
#   share/metainfo/              the AppStream description
#   share/icons/hicolor/         the icon at each size, and scalable
#   share/man/man1/              the manual page, made from --help
#   share/doc/tavrix-sim/        copyright and changelog

set(TAVRIX_APP_ID org.tavrix.simulator)
set(TAVRIX_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(TAVRIX_GENERATED ${PROJECT_BINARY_DIR}/packaging)

# The manual page: the options and usage are --help's own text, put into the page's sections by
# mkman, so the two cannot drift apart. Compressed as Debian wants it, without a time stamp.
add_executable(mkman tools/mkman.cpp host/common/options.cpp)
target_link_libraries(mkman PRIVATE tavrix_core)
target_compile_definitions(mkman PRIVATE TAVRIX_VERSION="${PROJECT_VERSION}")
add_custom_command(
  OUTPUT ${TAVRIX_GENERATED}/tavrix-sim.1 ${TAVRIX_GENERATED}/tavrix-sim.1.gz
         ${TAVRIX_GENERATED}/tavrix-sim-window.1.gz ${TAVRIX_GENERATED}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRIX_GENERATED}
  COMMAND mkman ${TAVRIX_PACKAGING}/tavrix-sim.1.in ${TAVRIX_GENERATED}/tavrix-sim.1
  COMMAND gzip -9nc ${TAVRIX_GENERATED}/tavrix-sim.1 > ${TAVRIX_GENERATED}/tavrix-sim.1.gz
  COMMAND ${CMAKE_COMMAND} -E create_symlink tavrix-sim.1.gz ${TAVRIX_GENERATED}/tavrix-sim-window.1.gz
  COMMAND gzip -9nc ${TAVRIX_PACKAGING}/changelog > ${TAVRIX_GENERATED}/changelog.gz
  DEPENDS mkman ${TAVRIX_PACKAGING}/tavrix-sim.1.in ${TAVRIX_PACKAGING}/changelog
  COMMENT "Making the manual page from --help"
  VERBATIM)
add_custom_target(packaging_files ALL DEPENDS ${TAVRIX_GENERATED}/tavrix-sim.1.gz)

set(TAVRIX_FILE_MODE OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(TAVRIX_DIR_MODE OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${TAVRIX_DIR_MODE})

set(TAVRIX_INSTALLED_PROGRAMS tavrix-sim)
if(TAVRIX_WINDOW)
  list(APPEND TAVRIX_INSTALLED_PROGRAMS tavrix-sim-window)
endif()
install(TARGETS ${TAVRIX_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrix-sim
  FILE_PERMISSIONS ${TAVRIX_FILE_MODE} DIRECTORY_PERMISSIONS ${TAVRIX_DIR_MODE}
  PATTERN settings EXCLUDE)
# The factory settings, unless a settings file is there already: installed into a user's own
# ~/.local, the data folder is also the user's settings folder, and a new install must not reset
# the settings saved there.
install(CODE "
  set(dir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/tavrix-sim/serv\")
  if(EXISTS \"\$ENV{DESTDIR}\${dir}/settings\")
    message(STATUS \"Kept: \$ENV{DESTDIR}\${dir}/settings\")
  else()
    file(INSTALL \"${PROJECT_SOURCE_DIR}/data/serv/settings\" DESTINATION \"\${dir}\"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()")
install(FILES ${TAVRIX_PACKAGING}/${TAVRIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  PERMISSIONS ${TAVRIX_FILE_MODE})
install(FILES ${TAVRIX_PACKAGING}/${TAVRIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  PERMISSIONS ${TAVRIX_FILE_MODE})
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${TAVRIX_PACKAGING}/icons/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${TAVRIX_APP_ID}.png PERMISSIONS ${TAVRIX_FILE_MODE})
endforeach()
install(FILES ${TAVRIX_PACKAGING}/icons/scalable.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${TAVRIX_APP_ID}.svg PERMISSIONS ${TAVRIX_FILE_MODE})
install(FILES ${TAVRIX_GENERATED}/tavrix-sim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  PERMISSIONS ${TAVRIX_FILE_MODE})
if(TAVRIX_WINDOW)
  install(FILES ${TAVRIX_GENERATED}/tavrix-sim-window.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${TAVRIX_PACKAGING}/copyright ${TAVRIX_GENERATED}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrix-sim PERMISSIONS ${TAVRIX_FILE_MODE})

# The Debian package: `tools/package.sh` builds it.
set(TAVRIX_PACKAGE_MAINTAINER "tavrix-sim developers <tavrix-sim@example.org>" CACHE STRING
  "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrix-sim)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TAVRIX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulator of a handheld cable-television test instrument")
# The summary is the Description line; the file is the text below it.
file(READ ${TAVRIX_PACKAGING}/description CPACK_PACKAGE_DESCRIPTION)
string(STRIP "${CPACK_PACKAGE_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION)
include(CPack)
