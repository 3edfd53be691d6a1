# The sample game folder's models: Tools/MakeModels.cpp writes the selection pointer and the
# windmill (body, blade part, animation file and textures), the tree types file with its tree
# models and the "Trees" and "Stumps" textures, the map labels' marker models, the track's end caps and masts and the sky models
# into the game folder, with the writers of Tools/Writers/ that the tests and the fuzz seeds share.

add_executable(make_models "${CMAKE_SOURCE_DIR}/Tools/MakeModels.cpp"
                           "${CMAKE_SOURCE_DIR}/Tools/Writers/SampleModels.cpp"
                           "${CMAKE_SOURCE_DIR}/Tools/Writers/SampleTrees.cpp"
                           "${CMAKE_SOURCE_DIR}/Tools/Writers/SampleMarkers.cpp"
                           "${CMAKE_SOURCE_DIR}/Tools/Writers/SampleTrackModels.cpp"
                           "${CMAKE_SOURCE_DIR}/Tools/Writers/ModelFileWriter.cpp"
                           "${CMAKE_SOURCE_DIR}/Tools/Writers/AnimationFileWriter.cpp")
target_include_directories(make_models PRIVATE "${CMAKE_SOURCE_DIR}/Tools")
target_link_libraries(make_models PRIVATE velmora_all velmora_sanitizer_defaults)

set(model_stamp "${CMAKE_BINARY_DIR}/model_content.stamp")
add_custom_command(OUTPUT "${model_stamp}"
    COMMAND make_models "${VELMORA_GAME_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${model_stamp}"
    DEPENDS make_models
    COMMENT "Writing the models of the game folder"
    VERBATIM)
add_custom_target(model_content DEPENDS "${model_stamp}")
add_dependencies(game_folder model_content)
