# The help file: the pages in this folder compiled by chmcmd (Debian: fp-utils) into
# numora.chm beside the executable, where the Help command looks for it.
# Included from the top-level CMakeLists.txt after the numora target; sets NUMORA_HELP_FILE.
find_program(NUMORA_CHMCMD chmcmd REQUIRED)
find_program(NUMORA_RSVG_CONVERT rsvg-convert REQUIRED)

file(GLOB numora_help_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.html
     ${CMAKE_CURRENT_LIST_DIR}/*.css ${CMAKE_CURRENT_LIST_DIR}/*.hhc
     ${CMAKE_CURRENT_LIST_DIR}/*.hhp ${CMAKE_CURRENT_LIST_DIR}/*.png)
set(numora_help_about_svg ${PROJECT_SOURCE_DIR}/res/pictures/about.svg)
set(numora_help_stage ${CMAKE_BINARY_DIR}/help)
set(NUMORA_HELP_FILE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/numora.chm)
file(MAKE_DIRECTORY ${numora_help_stage})

add_custom_command(
    OUTPUT ${NUMORA_HELP_FILE}
    COMMAND ${CMAKE_COMMAND} -E copy ${numora_help_sources} ${numora_help_stage}
    COMMAND ${NUMORA_RSVG_CONVERT} --width=64 --height=64 --output=about.png
            ${numora_help_about_svg}
    COMMAND ${CMAKE_COMMAND} -E remove -f numora.chm
    COMMAND ${NUMORA_CHMCMD} --verbosity 1 numora.hhp
    COMMAND ${CMAKE_COMMAND} -E copy numora.chm ${NUMORA_HELP_FILE}
    WORKING_DIRECTORY ${numora_help_stage}
    DEPENDS ${numora_help_sources} ${numora_help_about_svg}
    COMMENT "Compiling the help file numora.chm"
    VERBATIM)
add_custom_target(numora_help DEPENDS ${NUMORA_HELP_FILE})
add_dependencies(numora numora_help)
