# The sample scenario maps of the game folder, "maps\<name>.gmp": Tools/MakeMaps.cpp imports the
# height-map pictures of "Data\GrayscaleMaps\" into a game session's world map and saves each map
# with the game's saved-game writer in editor mode. It reads the assembled game folder (language,
# textures, tree models, types), so it runs after the assembly; a map newer than the program is kept.

add_executable(make_maps "${CMAKE_SOURCE_DIR}/Tools/MakeMaps.cpp")
target_link_libraries(make_maps PRIVATE velmora_all velmora_sanitizer_defaults)
add_dependencies(game_folder make_maps)
add_custom_command(TARGET game_folder POST_BUILD
    COMMAND make_maps "${VELMORA_GAME_DIR}"
    COMMENT "Making the scenario maps of the game folder"
    VERBATIM)
