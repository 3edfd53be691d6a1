# The game folder: assembled from Content/ into VELMORA_GAME_DIR on every build. Text sources are
# copied as they are (cmake/AssembleGameFolder.cmake); generator programs in Tools/ add the binary
# formats. Content/ is never written, and what the program wrote in the game folder stays.
#
# A generator step is a custom command that runs its Tools/ program on VELMORA_GAME_DIR and touches
# a stamp file, with a custom target that game_folder depends on (cmake/SoundContent.cmake,
# cmake/CursorContent.cmake, cmake/ModelContent.cmake).

set(VELMORA_GAME_MANIFEST "${CMAKE_BINARY_DIR}/game_folder.manifest")

add_custom_target(game_folder ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/Content -DDEST=${VELMORA_GAME_DIR}
            -DMANIFEST=${VELMORA_GAME_MANIFEST}
            -P ${CMAKE_SOURCE_DIR}/cmake/AssembleGameFolder.cmake
    COMMENT "Assembling the game folder in ${VELMORA_GAME_DIR}"
    VERBATIM)
