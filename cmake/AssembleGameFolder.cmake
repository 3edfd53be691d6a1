# Copies the content sources into the game folder, leaving what the program wrote there (settings,
# logs, saved games, screenshots) alone. Only files that changed are copied.
file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(rel IN LISTS files)
    if(rel MATCHES "(^|/)README\\.md$")
        continue()
    endif()
    get_filename_component(dir "${DEST}/${rel}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${SOURCE}/${rel}" "${DEST}/${rel}" ONLY_IF_DIFFERENT)
endforeach()
file(MAKE_DIRECTORY "${DEST}")
