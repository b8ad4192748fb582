# The manual page numora(1), in English (numora.1) and Japanese (numora.ja.1): the version
# and date filled in, compressed, and installed in man1 and ja/man1.
# Included from res/desktop/install.cmake, which defines numora_gzip.
foreach(page IN ITEMS numora.1 numora.ja.1)
    set(dir ${CMAKE_BINARY_DIR}/man/${page})
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${page} ${dir}/numora.1 @ONLY)
    numora_gzip(${dir}/numora.1 ${dir}/numora.1.gz)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/man/numora.1/numora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/man/numora.ja.1/numora.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
