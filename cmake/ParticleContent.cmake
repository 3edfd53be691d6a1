# The sample game folder's particle definitions: Tools/MakeParticles.cpp writes "emitters.dat" and
# "particles.dat" (Data\Other\) from Content/Data/ParticleDefinitions.txt, with the point models
# the effects emit from (Data\3D\), through the writer of Tools/Writers/ the tests share.

add_executable(make_particles "${CMAKE_SOURCE_DIR}/Tools/MakeParticles.cpp"
                              "${CMAKE_SOURCE_DIR}/Tools/Writers/ParticleDefinitionWriter.cpp"
                              "${CMAKE_SOURCE_DIR}/Tools/Writers/ModelFileWriter.cpp")
target_include_directories(make_particles PRIVATE "${CMAKE_SOURCE_DIR}/Tools")
target_link_libraries(make_particles PRIVATE velmora_all velmora_sanitizer_defaults)

set(particle_description "${CMAKE_SOURCE_DIR}/Content/Data/ParticleDefinitions.txt")
set(particle_stamp "${CMAKE_BINARY_DIR}/particle_content.stamp")
add_custom_command(OUTPUT "${particle_stamp}"
    COMMAND make_particles "${particle_description}" "${VELMORA_GAME_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${particle_stamp}"
    DEPENDS make_particles "${particle_description}"
    COMMENT "Writing the particle definitions of the game folder"
    VERBATIM)
add_custom_target(particle_content DEPENDS "${particle_stamp}")
add_dependencies(game_folder particle_content)
