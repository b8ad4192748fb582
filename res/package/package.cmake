# The Debian package, made by CPack's DEB generator from what `cmake --install` puts under
# /usr (res/desktop/install.cmake): `cpack -G DEB` in a release build, as ./package.sh does.
# The dependencies on shared libraries come from dpkg-shlibdeps (Debian: dpkg-dev).
# Included from the top-level CMakeLists.txt after the install rules.
set(NUMORA_PACKAGE_MAINTAINER "Numora maintainers <maintainers@numora.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME numora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rename many files and folders at once")
set(CPACK_PACKAGE_DESCRIPTION
    "Numora renames many files and folders in one go: with serial numbers at
the head, in the middle or at the end of a header and a footer text, or by
replacing text in the names, with a new extension and a change of letter case
if wanted.
New names are shown before anything is renamed, swaps and chains of names
succeed in any order, and no file is ever replaced.
.
The user interface is Japanese.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NUMORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its window-system plugin at run time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# The Japanese fonts the window asks for first after the Windows ones, and Qt's Japanese
# translations, without which the toolkit's own texts (the file dialogs, the edits' context
# menus) are English on a desktop that has never had them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, qt6-translations-l10n")

# /usr/share/doc/numora: the copyright notice and the changelog Debian asks for.
execute_process(COMMAND date -R -u -d ${NUMORA_RELEASE_DATE}
                OUTPUT_VARIABLE NUMORA_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
numora_gzip(${CMAKE_BINARY_DIR}/package/changelog ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
