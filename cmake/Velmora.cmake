# Helpers that keep the top-level list short: a subsystem library is every .cpp below its folder.
#
# The libraries stand in layers, lowest first: the platform layers, the core, the engine (shell,
# scene, renderer, window framework), the network, the game (world, economy, track), the player
# interface and the editor, the application. A library links against the layers below its own only,
# so a call into a higher layer does not link (and the layer check of the tests names it). Inside a
# layer the libraries may call each other (the renderer draws the scene model while world objects
# carry the renderer's emitters; the session owns the databases whose records stand on its map), so
# each layer's libraries are linked as one rescanned group. A folder without code yet makes no
# library.

set_property(GLOBAL PROPERTY VELMORA_TOP_LAYER "")
set_property(GLOBAL PROPERTY VELMORA_LAYER_COUNT 0)
# "<library>=<layer number>" for every library, lowest layer 0 (for the layer check of the links).
set_property(GLOBAL PROPERTY VELMORA_LIBRARY_LAYERS "")

# velmora_layer(<layer>): the velmora_library calls up to velmora_end_layer() make the libraries of
# this layer, which stands above every layer declared before it.
macro(velmora_layer layer)
    set(VELMORA_CURRENT_LAYER ${layer})
    get_property(VELMORA_CURRENT_LAYER_NUMBER GLOBAL PROPERTY VELMORA_LAYER_COUNT)
    math(EXPR _next "${VELMORA_CURRENT_LAYER_NUMBER} + 1")
    set_property(GLOBAL PROPERTY VELMORA_LAYER_COUNT ${_next})
    get_property(VELMORA_LAYER_BELOW GLOBAL PROPERTY VELMORA_TOP_LAYER)
    set_property(GLOBAL PROPERTY VELMORA_LAYER_LIBS_${layer} "")
endmacro()

function(velmora_library name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(FILTER sources EXCLUDE REGEX "/Main/")
    if(NOT sources)
        return()
    endif()
    add_library(velmora_${name} STATIC ${sources})
    target_include_directories(velmora_${name} PUBLIC "${CMAKE_SOURCE_DIR}/Src")
    target_link_libraries(velmora_${name} PUBLIC ${ARGN})
    if(VELMORA_LAYER_BELOW)
        target_link_libraries(velmora_${name} PUBLIC velmora_layer_${VELMORA_LAYER_BELOW})
    endif()
    set_property(GLOBAL APPEND PROPERTY VELMORA_LAYER_LIBS_${VELMORA_CURRENT_LAYER} velmora_${name})
    set_property(GLOBAL APPEND PROPERTY VELMORA_LIBRARY_LAYERS
                 "$<TARGET_FILE:velmora_${name}>=${VELMORA_CURRENT_LAYER_NUMBER}")
endfunction()

# Closes the current layer: velmora_layer_<layer> links its libraries as one rescanned group, then
# the layers below.
function(velmora_end_layer)
    set(layer ${VELMORA_CURRENT_LAYER})
    get_property(libs GLOBAL PROPERTY VELMORA_LAYER_LIBS_${layer})
    add_library(velmora_layer_${layer} INTERFACE)
    target_include_directories(velmora_layer_${layer} INTERFACE "${CMAKE_SOURCE_DIR}/Src")
    if(libs)
        list(JOIN libs "," joined)
        target_link_libraries(velmora_layer_${layer} INTERFACE "$<LINK_GROUP:RESCAN,${joined}>")
    endif()
    if(VELMORA_LAYER_BELOW)
        target_link_libraries(velmora_layer_${layer} INTERFACE velmora_layer_${VELMORA_LAYER_BELOW})
    endif()
    foreach(lib IN LISTS libs)
        get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
        if(deps)
            target_link_libraries(velmora_layer_${layer} INTERFACE ${deps})
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY VELMORA_TOP_LAYER ${layer})
endfunction()

# velmora_all: every layer, the highest first (the program, the tests and the tools link it).
function(velmora_link_all)
    get_property(top GLOBAL PROPERTY VELMORA_TOP_LAYER)
    add_library(velmora_all INTERFACE)
    target_include_directories(velmora_all INTERFACE "${CMAKE_SOURCE_DIR}/Src")
    target_link_libraries(velmora_all INTERFACE velmora_layer_${top})
endfunction()

# The fixture builders of Tests/Support/ (without the test main), the file writers of Tools/Writers/
# that the content generators share, and the extra sources given, with the build's paths they need;
# the test programs and the fuzz targets each link one.
function(velmora_support_library name)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/Tests/Support/*.cpp"
                                        "${CMAKE_SOURCE_DIR}/Tools/Writers/*.cpp")
    list(FILTER sources EXCLUDE REGEX "/TestMain\\.cpp$")
    add_library(${name} STATIC ${sources} ${ARGN})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/Tests" "${CMAKE_SOURCE_DIR}/Tools")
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
