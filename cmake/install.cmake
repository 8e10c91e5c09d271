# Installing the game the way a Linux desktop expects it, and the Debian
# package made from that install. The layout is fixed (bin/ beside share/):
# the game finds <prefix>/share/soulrescue from its own place, so an install
# can be moved as a whole.
set(SR_SHARE share/soulrescue)

# The version the program reports is the project's.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/flow/options.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS SR_VERSION="${PROJECT_VERSION}")

install(TARGETS soulrescue RUNTIME DESTINATION bin)
# The game's folders (the pool is the tools' source, not the game's) with
# the manifest the start-up check compares them with, and the window's icon.
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/palettes ${CMAKE_BINARY_DIR}/data/resource
  ${CMAKE_BINARY_DIR}/data/sprites ${CMAKE_BINARY_DIR}/data/icons DESTINATION ${SR_SHARE})
install(FILES ${CMAKE_BINARY_DIR}/data.manifest DESTINATION ${SR_SHARE})
install(FILES dist/soulrescue.desktop DESTINATION share/applications)
install(FILES dist/soulrescue.metainfo.xml DESTINATION share/metainfo)
install(FILES dist/soulrescue.6 DESTINATION share/man/man6)
# The README's links lead into docs/, so the pages keep that place beside it.
install(FILES README.md DESTINATION share/doc/soulrescue)
file(GLOB SR_DOC_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${SR_DOC_PAGES} docs/screenshot.png DESTINATION share/doc/soulrescue/docs)
foreach(size 32 48 64 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/data/icons/soulrescue-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME soulrescue.png)
endforeach()

# What an install put where, for uninstall. Not CMake's install_manifest.txt:
# every install overwrites that, the package build's and the tests' too, and
# an uninstall must not remove another install's files. Those two leave this
# record alone (the tests set SR_INSTALL_NO_RECORD).
set(SR_INSTALL_RECORD ${CMAKE_BINARY_DIR}/installed-files.txt)
install(CODE "set(SR_INSTALL_RECORD \"${SR_INSTALL_RECORD}\")")
install(CODE [[
  if(NOT DEFINED ENV{SR_INSTALL_NO_RECORD} AND NOT "$ENV{DESTDIR}" MATCHES "/_CPack_Packages/")
    set(sr_record)
    foreach(f IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      string(APPEND sr_record "$ENV{DESTDIR}${f}\n")
    endforeach()
    file(WRITE "${SR_INSTALL_RECORD}" "${sr_record}")
  endif()
]])

# `cmake --build DIR --target uninstall` (make uninstall) removes what the
# last install from this build directory put in place.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DRECORD=${SR_INSTALL_RECORD} -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the installed game")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME soulrescue)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Soul Rescue maintainers <maintainers@soulrescue.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "scrolling cave shooter for one or two players")
set(CPACK_PACKAGE_DESCRIPTION "Each ship flies through a cave level larger than the screen, shoots aliens,
turrets and forts, collects bonuses and rescues the souls scattered through
the level, then flies out through a swirling gate before the clock runs out.
Two stages of eight levels each, for one player or two on one keyboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
