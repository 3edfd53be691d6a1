# The sample game folder's mouse cursors: Tools/MakeCursors.cpp draws the colour and the black and
# white ".cur" files of every cursor kind into the game folder, with the tests' ".cur" writer.

add_executable(make_cursors "${CMAKE_SOURCE_DIR}/Tools/MakeCursors.cpp"
                            "${CMAKE_SOURCE_DIR}/Tests/Support/CurFileWriter.cpp")
target_include_directories(make_cursors PRIVATE "${CMAKE_SOURCE_DIR}/Tests")

set(cursor_stamp "${CMAKE_BINARY_DIR}/cursor_content.stamp")
add_custom_command(OUTPUT "${cursor_stamp}"
    COMMAND make_cursors "${VELMORA_GAME_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${cursor_stamp}"
    DEPENDS make_cursors
    COMMENT "Drawing the mouse cursors of the game folder"
    VERBATIM)
add_custom_target(cursor_content DEPENDS "${cursor_stamp}")
add_dependencies(game_folder cursor_content)
