# The AppStream metainfo file, from numora.metainfo.xml.in. It lists the README's screenshot
# only where it is published: NUMORA_SCREENSHOT_URL is its address (empty: no screenshot,
# for a software centre needs an address it can fetch, not a file in the package).
#
# Included from res/desktop/install.cmake, or run on its own:
#   cmake -DOUTPUT=<file> -DPROJECT_VERSION=<version> -DNUMORA_RELEASE_DATE=<yyyy-mm-dd>
#         [-DNUMORA_SCREENSHOT_URL=<https address>] -P res/desktop/metainfo.cmake
function(numora_write_metainfo output)
    if(NUMORA_SCREENSHOT_URL)
        string(CONCAT NUMORA_METAINFO_SCREENSHOTS
               "  <screenshots>\n"
               "    <screenshot type=\"default\">\n"
               "      <caption>After Update: header text photo_ in serial-number mode</caption>\n"
               "      <caption xml:lang=\"ja\">更新の後: 連番モードで先頭の文字 photo_</caption>\n"
               "      <image>${NUMORA_SCREENSHOT_URL}</image>\n"
               "    </screenshot>\n"
               "  </screenshots>")
    else()
        set(NUMORA_METAINFO_SCREENSHOTS "")
    endif()
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/numora.metainfo.xml.in ${output} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND OUTPUT)
    numora_write_metainfo(${OUTPUT})
endif()
