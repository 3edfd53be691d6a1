# The sample game folder's mouse cursors: Tools/MakeCursors.cpp draws the colour and the black and
# white ".cur" files of every cursor kind into the game folder, with the tests' ".cur" writer, and
# the engine-drawn cursor's image bag with its DDS levels, with the tests' bag and DDS writers.

add_executable(make_cursors "${CMAKE_SOURCE_DIR}/Tools/MakeCursors.cpp"
                            "${CMAKE_SOURCE_DIR}/Tests/Support/CurFileWriter.cpp"
                            "${CMAKE_SOURCE_DIR}/Tests/Support/DdsWriter.cpp"
                            "${CMAKE_SOURCE_DIR}/Tests/Support/ImageBagWriter.cpp")
target_include_directories(make_cursors PRIVATE "${CMAKE_SOURCE_DIR}/Tests")
target_link_libraries(make_cursors PRIVATE velmora_all velmora_sanitizer_defaults)

set(cursor_stamp "${CMAKE_BINARY_DIR}/cursor_content.stamp")
add_custom_command(OUTPUT "${cursor_stamp}"
    COMMAND make_cursors "${VELMORA_GAME_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${cursor_stamp}"
    DEPENDS make_cursors
    COMMENT "Drawing the mouse cursors of the game folder"
    VERBATIM)
add_custom_target(cursor_content DEPENDS "${cursor_stamp}")
add_dependencies(game_folder cursor_content)
