# The sample game folder's bitmap fonts: Tools/MakeFonts.cpp draws every bitmap font of the font
# table at the five screen-width classes from Debian's DejaVu faces (fonts-dejavu-core) through
# FreeType, and writes their image bags and DDS levels with the tests' bag and DDS writers.

find_path(VELMORA_DEJAVU_FOLDER DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED)

add_executable(make_fonts "${CMAKE_SOURCE_DIR}/Tools/MakeFonts.cpp"
                          "${CMAKE_SOURCE_DIR}/Tests/Support/DdsWriter.cpp"
                          "${CMAKE_SOURCE_DIR}/Tests/Support/ImageBagWriter.cpp")
target_include_directories(make_fonts PRIVATE "${CMAKE_SOURCE_DIR}/Tests")
target_link_libraries(make_fonts PRIVATE velmora_all velmora_sanitizer_defaults PkgConfig::FREETYPE)

set(font_stamp "${CMAKE_BINARY_DIR}/font_content.stamp")
add_custom_command(OUTPUT "${font_stamp}"
    COMMAND make_fonts "${VELMORA_GAME_DIR}" "${VELMORA_DEJAVU_FOLDER}"
    COMMAND ${CMAKE_COMMAND} -E touch "${font_stamp}"
    DEPENDS make_fonts
    COMMENT "Drawing the bitmap fonts of the game folder"
    VERBATIM)
add_custom_target(font_content DEPENDS "${font_stamp}")
add_dependencies(game_folder font_content)
