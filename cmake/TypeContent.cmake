# The sample game folder's type definitions: Tools/MakeTypes.cpp writes the cargo types, building
# classes and types, engine and locomotive types, and the models and pictures they name, from
# Content/Data/TypeDefinitions.txt, with the tests' type file writer and the shared model writer.

add_executable(make_types "${CMAKE_SOURCE_DIR}/Tools/MakeTypes.cpp"
                          "${CMAKE_SOURCE_DIR}/Src/Economy/StationNames.cpp"
                          "${CMAKE_SOURCE_DIR}/Tests/Support/TypeFileWriter.cpp"
                          "${CMAKE_SOURCE_DIR}/Tools/Writers/ModelFileWriter.cpp")
target_include_directories(make_types PRIVATE "${CMAKE_SOURCE_DIR}/Src" "${CMAKE_SOURCE_DIR}/Tests"
                                             "${CMAKE_SOURCE_DIR}/Tools")

set(type_description "${CMAKE_SOURCE_DIR}/Content/Data/TypeDefinitions.txt")
set(type_stamp "${CMAKE_BINARY_DIR}/type_content.stamp")
add_custom_command(OUTPUT "${type_stamp}"
    COMMAND make_types "${type_description}" "${VELMORA_GAME_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${type_stamp}"
    DEPENDS make_types "${type_description}" "${CMAKE_SOURCE_DIR}/Content/Data/2D/2DDefaultBuilding.imb"
            "${CMAKE_SOURCE_DIR}/Content/Data/2D/2DRailVehicles.imb"
    COMMENT "Writing the type files of the game folder"
    VERBATIM)
add_custom_target(type_content DEPENDS "${type_stamp}")
add_dependencies(game_folder type_content)
