# The sample game folder's window layouts: Tools/MakeLayouts.cpp compiles the readable layouts of
# Content/Data/WindowLayouts.txt into the ".win" files of "Data\2D\" with the tests' layout writer,
# and reads each back with the game's own layout reader.

add_executable(make_layouts "${CMAKE_SOURCE_DIR}/Tools/MakeLayouts.cpp"
                            "${CMAKE_SOURCE_DIR}/Tests/Support/WindowLayoutWriter.cpp")
target_include_directories(make_layouts PRIVATE "${CMAKE_SOURCE_DIR}/Tests")
target_link_libraries(make_layouts PRIVATE velmora_all velmora_sanitizer_defaults)

set(layout_description "${CMAKE_SOURCE_DIR}/Content/Data/WindowLayouts.txt")
set(layout_stamp "${CMAKE_BINARY_DIR}/layout_content.stamp")
add_custom_command(OUTPUT "${layout_stamp}"
    COMMAND make_layouts "${layout_description}" "${VELMORA_GAME_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${layout_stamp}"
    DEPENDS make_layouts "${layout_description}"
    COMMENT "Compiling the window layouts of the game folder"
    VERBATIM)
add_custom_target(layout_content DEPENDS "${layout_stamp}")
add_dependencies(game_folder layout_content)
