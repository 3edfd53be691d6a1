# The game folder: assembled from Content/ into VELMORA_GAME_DIR on every build. Text sources are
# copied as they are; generator programs in Tools/ add the binary formats. Content/ is never written.

add_custom_target(game_folder ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/Content -DDEST=${VELMORA_GAME_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/AssembleGameFolder.cmake
    COMMENT "Assembling the game folder in ${VELMORA_GAME_DIR}"
    VERBATIM)
