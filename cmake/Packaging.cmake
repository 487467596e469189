# The Debian package: the application and its data under the install prefix
# (/opt/korvalis), commands on the PATH, a desktop entry and icon, and the
# system-wide settings and profile folder under /etc.
#
# The paths outside the prefix are absolute on purpose: the desktop and the
# shell only look for these files there. "cpack -G DEB" stages them inside
# the package; a plain "cmake --install" writes them to the system.

set(KORVALIS_SYSTEM_CONFIG_DIR /etc/korvalis)

# Data files the application looks up in its installed data folder
# (korvalis.mobileconfig is installed next to the profile tool).
install(FILES ${CMAKE_SOURCE_DIR}/resources/loading.json
  DESTINATION ${CMAKE_INSTALL_DATADIR}/korvalis)

install(FILES ${CMAKE_SOURCE_DIR}/resources/korvalis.desktop
  DESTINATION /usr/share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/korvalis.svg
  DESTINATION /usr/share/icons/hicolor/scalable/apps)
# The kiosk exam session on the login screen's list of Wayland sessions.
install(FILES ${CMAKE_SOURCE_DIR}/resources/korvalis-session.desktop
  DESTINATION /usr/share/wayland-sessions RENAME korvalis.desktop)

# Commands on the PATH: symbolic links made here, installed as links.
set(korvalis_path_links ${CMAKE_BINARY_DIR}/path-links)
file(MAKE_DIRECTORY ${korvalis_path_links})
foreach(command korvalis korvalis-profiles korvalis-session)
  file(CREATE_LINK ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${command}
    ${korvalis_path_links}/${command} SYMBOLIC)
  install(FILES ${korvalis_path_links}/${command} DESTINATION /usr/bin)
endforeach()

# Every setting is commented out in the sample, so the installed file changes
# nothing until the operator edits it. A conffile: upgrades keep the edits.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/settings.ini
  DESTINATION ${KORVALIS_SYSTEM_CONFIG_DIR})
# Where korvalis-profiles installs configuration profiles.
install(DIRECTORY DESTINATION ${KORVALIS_SYSTEM_CONFIG_DIR}/profiles)
file(WRITE ${CMAKE_BINARY_DIR}/debian-control/conffiles
  "${KORVALIS_SYSTEM_CONFIG_DIR}/settings.ini\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvalis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvalis")
set(CPACK_PACKAGE_CONTACT "Korvalis maintainers <korvalis@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "locked-down browser for online exams")
# The binaries carry the data folder and profile tool paths of this prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Korvalis opens an online exam in a full-screen window. Before the exam it\n"
  "checks the machine: the application version, the required configuration\n"
  "profile, and the other running applications, which the candidate agrees\n"
  "to close. During the exam it keeps checking the profile, asks other\n"
  "applications to quit, and shows the candidate's identity number moving\n"
  "over video pages. When it ends it removes the browsing data of the run.\n"
  "\n"
  "The login screen also offers the \"Korvalis Sınav Oturumu\" session, in\n"
  "which Korvalis is the only program, shown by the cage kiosk compositor\n"
  "(korvalis-session).\n"
  "\n"
  "The package also holds korvalis-profiles, which installs and lists the\n"
  "configuration profiles in /etc/korvalis/profiles, and a settings sample\n"
  "in /etc/korvalis/settings.ini.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
# Library dependencies come from the binaries themselves (dpkg-shlibdeps);
# the tools below are run as programs, so no library names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# cage shows the kiosk exam session; it does not start without Xwayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec, xdg-utils, cage, xwayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian-control/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(KORVALIS_BUILD_TESTS)
  # The package holds the packaged kind of build: the tests build one of
  # their own from this source tree (the first time takes a while), then
  # check what the package holds and how its binaries keep their policy.
  set(korvalis_packaged_tree ${CMAKE_BINARY_DIR}/packaged)
  add_test(NAME package.build
    COMMAND ${CMAKE_SOURCE_DIR}/packaging/build-packaged ${CMAKE_SOURCE_DIR} ${korvalis_packaged_tree})
  set_tests_properties(package.build PROPERTIES LABELS package FIXTURES_SETUP korvalis_packaged TIMEOUT 3600)
  add_test(NAME package.contents
    COMMAND ${CMAKE_SOURCE_DIR}/packaging/check-package ${korvalis_packaged_tree} ${PROJECT_VERSION})
  set_tests_properties(package.contents PROPERTIES LABELS package FIXTURES_REQUIRED korvalis_packaged)
  add_test(NAME package.policy
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-display ${CMAKE_SOURCE_DIR}/packaging/check-policy ${korvalis_packaged_tree})
  set_tests_properties(package.policy PROPERTIES LABELS package FIXTURES_REQUIRED korvalis_packaged
    SKIP_RETURN_CODE 77)
endif()
