# Copies the content sources into the game folder (cmake -P, with SOURCE, DEST and MANIFEST set).
#
# The game folder is also where the program writes its settings, logs, saved games and screenshots,
# so a file there is only replaced when its source changed since the last copy. The manifest (kept
# outside the game folder) records, per copied file, the hash of the source that was copied:
# - a file missing from the game folder is copied;
# - a file whose source changed since the last copy is copied again;
# - a file whose source did not change is left alone, even when the program rewrote it;
# - a file whose source was removed from Content/ is removed when it still holds what was copied;
# - every other file of the game folder is not touched.
# README.md files describe the sources and are not copied. Nothing is ever written below SOURCE.

foreach(var SOURCE DEST MANIFEST)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "AssembleGameFolder: ${var} is not set")
    endif()
endforeach()
get_filename_component(SOURCE "${SOURCE}" ABSOLUTE)
get_filename_component(DEST "${DEST}" ABSOLUTE)
get_filename_component(MANIFEST "${MANIFEST}" ABSOLUTE)
foreach(target DEST MANIFEST)
    string(FIND "${${target}}/" "${SOURCE}/" inside)
    if(inside EQUAL 0)
        message(FATAL_ERROR "AssembleGameFolder: ${target} ${${target}} lies inside the sources ${SOURCE}")
    endif()
endforeach()

# The manifest: one line per copied file, "<hash> <relative path>".
set(copied_paths "")
if(EXISTS "${MANIFEST}")
    file(STRINGS "${MANIFEST}" lines)
    foreach(line IN LISTS lines)
        if(line MATCHES "^([0-9a-f]+) (.+)$")
            set(rel "${CMAKE_MATCH_2}")
            set("copied_hash_${rel}" "${CMAKE_MATCH_1}")
            list(APPEND copied_paths "${rel}")
        endif()
    endforeach()
endif()

file(MAKE_DIRECTORY "${DEST}")
# The folder of the key bindings, which the program writes at its end but never makes itself.
file(MAKE_DIRECTORY "${DEST}/hotkeys")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE}" "${SOURCE}/*")
list(SORT files)
set(manifest_text "")
set(count 0)
foreach(rel IN LISTS files)
    if(rel MATCHES "(^|/)README\\.md$")
        continue()
    endif()
    file(SHA256 "${SOURCE}/${rel}" hash)
    set(target "${DEST}/${rel}")
    set(copy FALSE)
    if(NOT EXISTS "${target}")
        set(copy TRUE)
    elseif(NOT DEFINED "copied_hash_${rel}" OR NOT "${copied_hash_${rel}}" STREQUAL "${hash}")
        set(copy TRUE)
    endif()
    if(copy)
        get_filename_component(dir "${target}" DIRECTORY)
        file(MAKE_DIRECTORY "${dir}")
        file(COPY_FILE "${SOURCE}/${rel}" "${target}" ONLY_IF_DIFFERENT)
        math(EXPR count "${count} + 1")
    endif()
    string(APPEND manifest_text "${hash} ${rel}\n")
endforeach()

# Content that left Content/: remove what was copied, keep what the program changed since.
foreach(rel IN LISTS copied_paths)
    if(NOT EXISTS "${SOURCE}/${rel}" AND EXISTS "${DEST}/${rel}")
        file(SHA256 "${DEST}/${rel}" hash)
        if("${hash}" STREQUAL "${copied_hash_${rel}}")
            file(REMOVE "${DEST}/${rel}")
        endif()
    endif()
endforeach()

# Written whole under a temporary name, then renamed over the old manifest.
get_filename_component(manifest_dir "${MANIFEST}" DIRECTORY)
file(MAKE_DIRECTORY "${manifest_dir}")
file(WRITE "${MANIFEST}.tmp" "${manifest_text}")
file(RENAME "${MANIFEST}.tmp" "${MANIFEST}")
if(count GREATER 0)
    message(STATUS "Game folder ${DEST}: ${count} file(s) copied")
endif()
