# Run by cpack on the files `make install` would install, in the package's
# staging folder, before they are packed: turns them into what Debian's
# policy wants of a package.
# - The program is stripped; its debug information goes, compressed, to
#   /usr/lib/debug/.build-id/XX/YYYY.debug, the file named after the
#   program's build-id where the traceback's library (libbacktrace) and the
#   debuggers look for it. Tracebacks of the installed program keep their
#   routines, lines and source files.
# - Manual pages are compressed.
# - The copyright file is the licence in Debian's machine-readable form, so
#   the licence file itself is not shipped again.
# - packaging/changelog becomes the changelog of this native package; its
#   newest entry's @MAINTAINER@ and @DATE@ are filled in now.
# - The notes of Debian's checker that the package keeps on purpose are
#   explained in its overrides file.

set(root "${CPACK_TEMPORARY_DIRECTORY}")
set(usr "${root}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
set(source "${CPACK_MAPMERGE_SOURCE_DIR}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed: ${output}")
  endif()
endfunction()

# Compressed as Debian compresses: best compression, no name or time stored,
# so the same file gives the same bytes.
function(compress file)
  run(gzip -9nf "${file}")
endfunction()

# The programs (mapmerge and its drawing helper) and their debug information.
function(strip_with_debug_file program)
  execute_process(COMMAND "${CPACK_MAPMERGE_READELF}" -n "${program}" OUTPUT_VARIABLE notes)
  if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${program} has no build-id: the debug information could not be found")
  endif()
  set(debug_file "${usr}/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
  get_filename_component(debug_folder "${debug_file}" DIRECTORY)
  file(MAKE_DIRECTORY "${debug_folder}")
  run("${CPACK_MAPMERGE_OBJCOPY}" --only-keep-debug --compress-debug-sections=zlib
      "${program}" "${debug_file}")
  file(CHMOD "${debug_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  run("${CPACK_MAPMERGE_STRIP}" --remove-section=.comment --remove-section=.note "${program}")
endfunction()
strip_with_debug_file("${usr}/bin/mapmerge")
file(GLOB helpers "${usr}/libexec/mapmerge/*")
foreach(helper ${helpers})
  strip_with_debug_file("${helper}")
endforeach()

file(GLOB_RECURSE pages "${usr}/share/man/*.[1-9]")
foreach(page ${pages})
  compress("${page}")
endforeach()

# The copyright file, from LICENSE: its "Copyright (c) YEAR HOLDER" line and
# its text from "Permission" on, each line indented, an empty one as " .".
file(STRINGS "${source}/LICENSE" licence)
set(holder "")
set(text "")
set(in_text FALSE)
foreach(line IN LISTS licence)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(holder "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Permission")
    set(in_text TRUE)
  endif()
  if(in_text)
    if(line STREQUAL "")
      string(APPEND text " .\n")
    else()
      string(APPEND text " ${line}\n")
    endif()
  endif()
endforeach()
if(NOT holder OR NOT text)
  message(FATAL_ERROR "LICENSE has no copyright line or no licence text")
endif()
file(WRITE "${doc}/copyright"
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ${CPACK_PACKAGE_NAME}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holder}\n"
     "License: Expat\n"
     "\n"
     "License: Expat\n"
     "${text}")
file(REMOVE "${doc}/LICENSE")

# The changelog. Its date is SOURCE_DATE_EPOCH's when set, else the last
# commit's, so that the same sources give the same package.
file(READ "${source}/packaging/changelog" changelog)
if(NOT changelog MATCHES "^mapmerge \\(([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog does not start with an entry 'mapmerge (VERSION)'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "packaging/changelog's newest entry is for ${CMAKE_MATCH_1}, the program "
                      "is ${CPACK_PACKAGE_VERSION}: add an entry for it")
endif()
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND git -C "${source}" log -1 --format=%ct OUTPUT_VARIABLE commit_time
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
  endif()
endif()
string(TIMESTAMP DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(MAINTAINER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
string(CONFIGURE "${changelog}" changelog @ONLY)
file(WRITE "${doc}/changelog" "${changelog}")
compress("${doc}/changelog")

file(COPY "${source}/packaging/lintian-overrides" DESTINATION "${usr}/share/lintian/overrides")
file(RENAME "${usr}/share/lintian/overrides/lintian-overrides"
     "${usr}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")
