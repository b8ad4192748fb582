# cmake --install: the program and its help file together in <prefix>/lib/numora (the
# program finds the help file beside its executable, and keeps its settings there where the
# user may write in that folder), a launcher
# <prefix>/bin/numora on the PATH, the desktop entry, the icon in the hicolor theme, the
# AppStream metainfo and the manual page.
# Included from the top-level CMakeLists.txt after the numora and numora_help targets.
include(GNUInstallDirs)
set(NUMORA_INSTALL_PROGRAM_DIR lib/numora)

# Everything installed is writable by its owner only, whatever the umask of the one who
# installs: whoever may write a folder that holds the program may put another program in its
# place. tests/install_modes.sh checks it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(numora_program_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(numora_file_permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(TARGETS numora RUNTIME DESTINATION ${NUMORA_INSTALL_PROGRAM_DIR}
        PERMISSIONS ${numora_program_permissions})
install(FILES ${NUMORA_HELP_FILE} DESTINATION ${NUMORA_INSTALL_PROGRAM_DIR}
        PERMISSIONS ${numora_file_permissions})

file(RELATIVE_PATH NUMORA_LAUNCHER_TO_PROGRAM /${CMAKE_INSTALL_BINDIR}
     /${NUMORA_INSTALL_PROGRAM_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/numora-launcher.sh.in
               ${CMAKE_BINARY_DIR}/numora-launcher.sh @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/numora-launcher.sh DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME numora PERMISSIONS ${numora_program_permissions})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/numora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications PERMISSIONS ${numora_file_permissions})

# The icon sizes are rendered with the program's pictures (res/pictures/pictures.cmake).
get_directory_property(numora_icon_sizes DIRECTORY ${PROJECT_SOURCE_DIR}/ui
                       DEFINITION NUMORA_ICON_SIZES)
foreach(size IN LISTS numora_icon_sizes)
    install(FILES ${CMAKE_BINARY_DIR}/ui/pictures/numora-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME numora.png PERMISSIONS ${numora_file_permissions})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/res/pictures/numora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        PERMISSIONS ${numora_file_permissions})

include(${CMAKE_CURRENT_LIST_DIR}/metainfo.cmake)
numora_write_metainfo(${CMAKE_BINARY_DIR}/io.github.numora.numora.metainfo.xml)
install(FILES ${CMAKE_BINARY_DIR}/io.github.numora.numora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        PERMISSIONS ${numora_file_permissions})

# numora_gzip(<input> <output>): a build rule that compresses input as Debian wants it
# (gzip -9n: no name or time stamp inside, so the same input gives the same bytes).
function(numora_gzip input output)
    get_filename_component(name ${output} NAME)
    file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${output})
    string(MAKE_C_IDENTIFIER "numora_gzip_${relative}" target)
    add_custom_command(
        OUTPUT ${output}
        COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${input} ${output}
        DEPENDS ${input}
        COMMENT "Compressing ${name}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

include(${PROJECT_SOURCE_DIR}/res/man/man.cmake)
