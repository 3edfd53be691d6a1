# Helpers that keep the top-level list short: a subsystem library is every .cpp below its folder.
#
# The subsystems call each other across the layers (the session owns the economy's and the track's
# databases, whose records reach back into the world map), so the libraries are linked together as
# one rescanned group through `velmora_all`; each library names only the outside libraries it uses.

set_property(GLOBAL PROPERTY VELMORA_STATIC_LIBRARIES "")

function(velmora_library name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(FILTER sources EXCLUDE REGEX "/Main/")
    if(NOT sources)
        return()
    endif()
    add_library(velmora_${name} STATIC ${sources})
    target_include_directories(velmora_${name} PUBLIC "${CMAKE_SOURCE_DIR}/Src")
    target_link_libraries(velmora_${name} PUBLIC ${ARGN})
    set_property(GLOBAL APPEND PROPERTY VELMORA_STATIC_LIBRARIES velmora_${name})
endfunction()

function(velmora_link_group)
    get_property(libs GLOBAL PROPERTY VELMORA_STATIC_LIBRARIES)
    list(JOIN libs "," joined)
    add_library(velmora_all INTERFACE)
    target_include_directories(velmora_all INTERFACE "${CMAKE_SOURCE_DIR}/Src")
    target_link_libraries(velmora_all INTERFACE "$<LINK_GROUP:RESCAN,${joined}>")
    foreach(lib IN LISTS libs)
        get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
        if(deps)
            target_link_libraries(velmora_all INTERFACE ${deps})
        endif()
    endforeach()
endfunction()

# The fixture builders of Tests/Support/ (without the test main) and the extra sources given, with
# the build's paths they need; the test programs and the fuzz targets each link one.
function(velmora_support_library name)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Tests/Support/*.cpp")
    list(FILTER sources EXCLUDE REGEX "/TestMain\\.cpp$")
    add_library(${name} STATIC ${sources} ${ARGN})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/Tests")
    target_link_libraries(${name} PUBLIC velmora_all GTest::gtest)
    target_compile_definitions(${name} PUBLIC
        VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        VELMORA_BINARY_DIR="${CMAKE_BINARY_DIR}"
        VELMORA_GAME_DIR="${VELMORA_GAME_DIR}")
endfunction()

# One GoogleTest executable per subsystem, from every .cpp under its Tests/ folder.
function(velmora_test_suite name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(test_${name} ${sources})
    target_link_libraries(test_${name} PRIVATE velmora_test_support velmora_sanitizer_defaults velmora_all
                                               GTest::gtest GTest::gmock)
    gtest_discover_tests(test_${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${VELMORA_TEST_ENV}" TIMEOUT 300)
endfunction()
