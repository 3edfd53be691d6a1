# The sample game folder's textures that the renderer looks up by name: Tools/MakeTextures.cpp
# draws them and writes them with the program's own TGA writer.

add_executable(make_textures "${CMAKE_SOURCE_DIR}/Tools/MakeTextures.cpp")
target_link_libraries(make_textures PRIVATE velmora_all velmora_sanitizer_defaults)

set(texture_stamp "${CMAKE_BINARY_DIR}/texture_content.stamp")
add_custom_command(OUTPUT "${texture_stamp}"
    COMMAND make_textures "${VELMORA_GAME_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${texture_stamp}"
    DEPENDS make_textures
    COMMENT "Drawing the named textures of the game folder"
    VERBATIM)
add_custom_target(texture_content DEPENDS "${texture_stamp}")
add_dependencies(game_folder texture_content)
