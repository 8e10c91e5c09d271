# Removes the files an install recorded (their paths are whole, DESTDIR
# included), then the game's own folders once they are empty. Folders shared
# with other programs (bin, share/applications, the icon theme) stay.
if(NOT EXISTS "${RECORD}")
  message(FATAL_ERROR "Nothing to uninstall: ${RECORD} does not exist (install first)")
endif()
file(STRINGS "${RECORD}" files)
set(roots)
foreach(f IN LISTS files)
  if(IS_SYMLINK "${f}" OR EXISTS "${f}")
    message(STATUS "Removing ${f}")
    file(REMOVE "${f}")
  endif()
  # The game's own folders: share/soulrescue and share/doc/soulrescue.
  if(f MATCHES "^(.*/share(/doc)?/soulrescue)/")
    list(APPEND roots "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES roots)
# A folder holding only empty folders goes; one with a file the user put
# there stays.
foreach(d IN LISTS roots)
  file(GLOB_RECURSE left "${d}/*")
  if(IS_DIRECTORY "${d}" AND NOT left)
    file(REMOVE_RECURSE "${d}")
  endif()
endforeach()
file(REMOVE "${RECORD}")
