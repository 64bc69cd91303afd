# What `cmake --install` puts where, and the Debian package CPack makes of it:
#   bin/r08, bin/r08-preview      the tool and the preview window it starts for `report open`
#   bin/r08-host                  the host program
#   lib/r08/libr08module.so       the module, private to the host (not on the loader's path)
#   share/doc/r08/                README.md and docs/*.md
# The report's statements, layout and glyph are Qt resources compiled into the module (and the
# tool), so no report file lies beside them. Nothing installed links a library of the project, so
# the installed programs carry no RPATH and run from any prefix.
include(GNUInstallDirs)

# Installing (and so cpack) takes the programs and the module as built, without building the tests
# and benchmarks first: scripts/package.sh builds the three targets, then packs.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(R08_INSTALL_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/r08)

install(TARGETS r08 r08-preview r08-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS r08module LIBRARY DESTINATION ${R08_INSTALL_MODULE_DIR})
file(GLOB R08_DOCS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${R08_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The host looks for the module at this path, relative to its own folder, before the build tree's:
# an installed host under any prefix (or unpacked anywhere) loads the installed module.
file(RELATIVE_PATH R08_MODULE_DIR_FROM_HOST ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${R08_INSTALL_MODULE_DIR})
target_compile_definitions(r08-host PRIVATE
  R08_MODULE_INSTALLED="${R08_MODULE_DIR_FROM_HOST}/$<TARGET_FILE_NAME:r08module>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME r08)
set(CPACK_PACKAGE_VENDOR "r08")
set(CPACK_PACKAGE_CONTACT "r08 maintainers <r08@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Cold-chamber mapping report: the module, its host and the r08 tool")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The shared libraries the programs and the module link (Qt 6 with its offscreen and xcb platforms,
# SQLite, libsodium, libpq, libxlsxwriter, fontconfig, zlib) become dependencies through
# dpkg-shlibdeps. The fonts the report is laid out and printed with are found by name at run time,
# so they are listed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, fonts-symbola")
# The build's debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)
include(CPack)
