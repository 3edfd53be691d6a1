# The sample game folder's movies: Tools/MakeMovies.cpp writes "intro_01", "lose" and "win" into
# "data\movies\" with the Bink writer of Tools/Writers/ that the tests and the fuzz seeds share.

add_executable(make_movies "${CMAKE_SOURCE_DIR}/Tools/MakeMovies.cpp"
                           "${CMAKE_SOURCE_DIR}/Tools/Writers/SampleMovies.cpp"
                           "${CMAKE_SOURCE_DIR}/Tools/Writers/MovieFileWriter.cpp"
                           "${CMAKE_SOURCE_DIR}/Tools/Writers/BinkFileWriter.cpp")
target_include_directories(make_movies PRIVATE "${CMAKE_SOURCE_DIR}/Tools")
target_link_libraries(make_movies PRIVATE velmora_all velmora_sanitizer_defaults)

set(movie_stamp "${CMAKE_BINARY_DIR}/movie_content.stamp")
add_custom_command(OUTPUT "${movie_stamp}"
    COMMAND make_movies "${VELMORA_GAME_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${movie_stamp}"
    DEPENDS make_movies
    COMMENT "Writing the movies of the game folder"
    VERBATIM)
add_custom_target(movie_content DEPENDS "${movie_stamp}")
add_dependencies(game_folder movie_content)
