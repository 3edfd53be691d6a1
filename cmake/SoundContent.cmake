# The sample game folder's sounds: Tools/MakeSounds.cpp synthesises the interface sounds (WAV, one
# for each file of the engine's interface sound table) and the music tracks (mp3, encoded with LAME,
# which only this tool links) into the game folder.

find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
add_executable(make_sounds "${CMAKE_SOURCE_DIR}/Tools/MakeSounds.cpp"
                           "${CMAKE_SOURCE_DIR}/Src/Engine/Shell/UiSoundTable.cpp"
                           "${CMAKE_SOURCE_DIR}/Src/Economy/LocomotiveSoundTable.cpp")
target_include_directories(make_sounds PRIVATE "${CMAKE_SOURCE_DIR}/Src")
target_link_libraries(make_sounds PRIVATE ${MP3LAME_LIBRARY})

set(sound_stamp "${CMAKE_BINARY_DIR}/sound_content.stamp")
add_custom_command(OUTPUT "${sound_stamp}"
    COMMAND make_sounds "${VELMORA_GAME_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${sound_stamp}"
    DEPENDS make_sounds
    COMMENT "Synthesising the sounds and music of the game folder"
    VERBATIM)
add_custom_target(sound_content DEPENDS "${sound_stamp}")
add_dependencies(game_folder sound_content)
