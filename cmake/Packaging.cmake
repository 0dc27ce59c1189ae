# The Debian package: `cpack -G DEB` in the build folder writes kovren_<version>-1_<arch>.deb with
# both programs, both manual pages, the copyright and a changelog; its dependencies are read
# from the programs by dpkg-shlibdeps.
set(KOVREN_PACKAGE_MAINTAINER "The KOVREN developers <kovren@example.org>" CACHE STRING
    "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovren)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KOVREN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert absolute G-code mill programs to incremental and check them")
set(CPACK_PACKAGE_DESCRIPTION
    "kovren converts an NC part program for a 3-axis mill, written in absolute\n"
    "coordinates (G90), into the same program in incremental coordinates (G91),\n"
    "block by block, from the command line or interactively.\n"
    "\n"
    "kovren-check runs a program and its conversion side by side on a virtual mill\n"
    "control and compares them motion by motion, so that a conversion that would\n"
    "take the tool elsewhere is found, with its block and the reason, before the\n"
    "program reaches a machine.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# What Debian asks of every package: the copyright (the licence file) and a changelog, both in
# /usr/share/doc/kovren; the changelog gzipped like the manual pages.
string(TIMESTAMP KOVREN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
     "kovren (${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION}.\n\n"
     " -- ${KOVREN_PACKAGE_MAINTAINER}  ${KOVREN_CHANGELOG_DATE}\n")
execute_process(COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
                COMMAND_ERROR_IS_FATAL ANY)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
