# Installing and packaging: `make install` / `make uninstall` / `make deb`
# drive these rules. The layout follows the usual Linux places below the
# prefix: the program in bin, its helper for --plot in libexec/mapmerge, its
# message catalogs in share/locale, the manual pages in English and
# Japanese, the desktop entry with its icon, the shell's completion, and the
# licence with the READMEs in English and Japanese. The package
# reshapes this as Debian wants it (see packaging/deb_files.cmake).
include(GNUInstallDirs)

install(TARGETS mapmerge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS mapmerge-plot RUNTIME DESTINATION ${MAPMERGE_HELPER_DIR})
foreach(language ${MAPMERGE_LANGUAGES})
  install(FILES ${CMAKE_BINARY_DIR}/locale/${language}/LC_MESSAGES/mapmerge.mo
          DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/doc/mapmerge.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/doc/mapmerge.ja.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1 RENAME mapmerge.1)
install(FILES ${CMAKE_SOURCE_DIR}/doc/mapmerge.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/doc/mapmerge.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# bash-completion looks below every folder of XDG_DATA_DIRS, /usr/local/share
# among them, and loads the file named as the command when it is first
# completed.
install(FILES ${CMAKE_SOURCE_DIR}/doc/mapmerge.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME mapmerge)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md
              ${CMAKE_SOURCE_DIR}/README.ja.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# An install into a temporary DESTDIR, checked file by file: part of
# `make test`.
if(MAPMERGE_TESTS)
  add_test(NAME install_check
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install_check.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_SOURCE_DIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mapmerge)
set(CPACK_PACKAGE_VENDOR "the mapmerge developers")
# The maintainer is chosen when the package is made (packaging/deb_maintainer.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/deb_maintainer.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the shared libraries found by dpkg-shlibdeps: the face that the
# pictures of --plot draw their text in, which holds Japanese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "mapmerge lays the measurement files of one continuous measurement end to\n\
end on one time axis and writes them into one merged file. It is an\n\
interactive terminal program; scripted runs read the answers from a file.")
# What Debian wants of a package beyond `make install`'s files: the program
# stripped with its debug information beside it, compressed manual pages, the
# copyright file and the changelog.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/deb_files.cmake)
set(CPACK_MAPMERGE_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_MAPMERGE_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_MAPMERGE_STRIP ${CMAKE_STRIP})
set(CPACK_MAPMERGE_READELF ${CMAKE_READELF})
include(CPack)
