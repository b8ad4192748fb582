# The program's pictures are drawn as SVG and rendered to PNG at build time, then compiled
# into numora_ui as the resources ":/pictures/about.png", ":/pictures/numora-<size>.png" and
# the row marks ":/pictures/mark-did-<size>.png", ":/pictures/mark-will-<size>.png".
# Included from ui/CMakeLists.txt, after numora_ui exists.
find_program(NUMORA_RSVG_CONVERT rsvg-convert REQUIRED)

set(NUMORA_PICTURE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(NUMORA_ICON_SIZES 16 22 24 32 48 64 128 256)
set(numora_picture_dir ${CMAKE_CURRENT_BINARY_DIR}/pictures)

# numora_render_svg(<svg> <png> <size>): a build rule that renders <svg> to a square PNG.
function(numora_render_svg svg png size)
    add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${numora_picture_dir}
        COMMAND ${NUMORA_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${svg}
        DEPENDS ${svg}
        COMMENT "Rendering ${png}"
        VERBATIM)
endfunction()

set(numora_pictures ${numora_picture_dir}/about.png)
numora_render_svg(${NUMORA_PICTURE_SOURCE_DIR}/about.svg ${numora_picture_dir}/about.png 64)
foreach(size IN LISTS NUMORA_ICON_SIZES)
    set(png ${numora_picture_dir}/numora-${size}.png)
    numora_render_svg(${NUMORA_PICTURE_SOURCE_DIR}/numora.svg ${png} ${size})
    list(APPEND numora_pictures ${png})
endforeach()

# The marks on the rows of the list: "mark-did-<size>.png" and "mark-will-<size>.png".
foreach(mark did will)
    foreach(size 16 32)
        set(png ${numora_picture_dir}/mark-${mark}-${size}.png)
        numora_render_svg(${NUMORA_PICTURE_SOURCE_DIR}/mark-${mark}.svg ${png} ${size})
        list(APPEND numora_pictures ${png})
    endforeach()
endforeach()

qt_add_resources(numora_ui numora_pictures PREFIX /pictures BASE ${numora_picture_dir}
                 FILES ${numora_pictures})
