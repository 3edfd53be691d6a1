# The terrain's textures of the sample game folder (ground, water, ocean, shoreline, river and
# raindrop frames) and a sample height map with its colour image: Tools/MakeGroundTextures.cpp draws
# them and writes them with the program's own TGA writer.

add_executable(make_ground_textures "${CMAKE_SOURCE_DIR}/Tools/MakeGroundTextures.cpp")
target_link_libraries(make_ground_textures PRIVATE velmora_all velmora_sanitizer_defaults)
target_include_directories(make_ground_textures PRIVATE "${CMAKE_SOURCE_DIR}/Tools")

set(ground_texture_stamp "${CMAKE_BINARY_DIR}/ground_texture_content.stamp")
add_custom_command(OUTPUT "${ground_texture_stamp}"
    COMMAND make_ground_textures "${VELMORA_GAME_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${ground_texture_stamp}"
    DEPENDS make_ground_textures
    COMMENT "Drawing the terrain's textures of the game folder"
    VERBATIM)
add_custom_target(ground_texture_content DEPENDS "${ground_texture_stamp}")
add_dependencies(game_folder ground_texture_content)
