# The Windows build (cmake/mingw-w64-x86_64.cmake; `make windows`): the same
# layers from the same sources, but for the platform layer, whose Windows
# side is the set of files named *_win.cpp. Each of them implements the
# header of the Linux file of the same stem (host_file_system_win.cpp does
# host_file_system.h), which is left out here, as the *_win.cpp files are
# left out of the Linux build. --plot is not built: Debian has no Cairo for
# MinGW (the program says so in one line).

find_package(Threads REQUIRED)

# The wide-character Windows API, Windows 10 and later, and no min/max
# macros to clash with the standard library's.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00
                        MAPMERGE_NO_PLOT)
# Nothing beyond Windows' own DLLs: the C++ runtime, the compiler's support
# library and the threads library linked in.
add_link_options(-static -static-libgcc -static-libstdc++)
# Debug information in the DWARF version DbgHelp reads (Wine's reads
# DWARF 4, not GCC's default 5), and only what the traceback shows: the
# routines, their lines and sources (-g1). Types and local variables would
# make the program twenty times its size, and DbgHelp reads all it has before
# its first look-up: a traceback would then cost a second of its own.
add_compile_options(-gdwarf-4 -g1)

# Linux files with no Windows twin: the Windows side does their work inside
# its own files (the console window reads, edits and converts by itself).
set(MAPMERGE_LINUX_ONLY host_file host_open terminal_input terminal_mode terminal_output
                         terminal_window)

# Files that act by being there (a static initializer) and that nothing
# calls: linked into the program itself, where a library's would be dropped.
set(MAPMERGE_PROGRAM_ONLY command_line_win)

# The sources of a layer for Windows: a file with a Windows twin, and a
# Linux-only one, left out.
function(mapmerge_windows_sources out dir)
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
  set(kept "")
  foreach(source ${all_sources})
    get_filename_component(stem ${source} NAME_WE)
    if(stem MATCHES "_(test|bench)$" OR stem IN_LIST MAPMERGE_LINUX_ONLY OR
       stem IN_LIST MAPMERGE_PROGRAM_ONLY)
      continue()
    endif()
    if(NOT stem MATCHES "_win$" AND EXISTS ${CMAKE_SOURCE_DIR}/src/${dir}/${stem}_win.cpp)
      continue()
    endif()
    list(APPEND kept ${source})
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

function(mapmerge_windows_layer name dir)
  mapmerge_windows_sources(sources ${dir})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# DbgHelp looks up the traceback's symbols; BCrypt hashes the record's digests.
mapmerge_windows_layer(mapmerge_platform platform Threads::Threads dbghelp bcrypt)
mapmerge_windows_layer(mapmerge_textio textio mapmerge_platform)
mapmerge_windows_layer(mapmerge_datafiles datafiles mapmerge_textio)
mapmerge_windows_layer(mapmerge_commands commands mapmerge_platform)
mapmerge_windows_layer(mapmerge_records records mapmerge_datafiles mapmerge_commands)
mapmerge_windows_layer(mapmerge_dialog dialog mapmerge_records)
mapmerge_windows_layer(mapmerge_check check mapmerge_records)
mapmerge_windows_layer(mapmerge_merge merge mapmerge_records)
# The version a merge's record names.
target_compile_definitions(mapmerge_merge PRIVATE MAPMERGE_VERSION="${PROJECT_VERSION}")

file(GLOB program_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER program_sources EXCLUDE REGEX "_test\\.cpp$")
add_executable(mapmerge ${program_sources} src/platform/command_line_win.cpp)
target_include_directories(mapmerge PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(mapmerge PRIVATE mapmerge_dialog mapmerge_check mapmerge_merge)
target_compile_definitions(mapmerge PRIVATE MAPMERGE_VERSION="${PROJECT_VERSION}"
                           MAPMERGE_HELPER_FOLDER="." MAPMERGE_PLOT_HELPER="mapmerge-plot.exe"
                           MAPMERGE_LOCALE_FOLDER="locale")

# The Japanese catalog, compiled by the host's msgfmt into locale/ beside
# the program, where the program looks for it (as the Linux build does).
find_program(MAPMERGE_MSGFMT msgfmt REQUIRED)
set(catalog_folder ${CMAKE_BINARY_DIR}/locale/ja/LC_MESSAGES)
add_custom_command(OUTPUT ${catalog_folder}/mapmerge.mo
  COMMAND ${CMAKE_COMMAND} -E make_directory ${catalog_folder}
  COMMAND ${MAPMERGE_MSGFMT} --check -o ${catalog_folder}/mapmerge.mo ${CMAKE_SOURCE_DIR}/po/ja.po
  DEPENDS ${CMAKE_SOURCE_DIR}/po/ja.po VERBATIM)
add_custom_target(message_catalogs ALL DEPENDS ${catalog_folder}/mapmerge.mo)
add_dependencies(mapmerge message_catalogs)

# The unit tests that mean the same on both systems, and the Windows side's
# own (*_win_test.cpp), with GoogleTest built from Debian's sources; run
# under Wine by tests/windows/run.sh.
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # The code under test is built as the program is; the tests themselves
  # (mapmerge_test_program), and GoogleTest, without optimization, which
  # halves their build time.
  foreach(target gtest gtest_main gmock)
    target_compile_options(${target} PRIVATE -O0)
  endforeach()
  # The platform layer's pure parts, and the Windows side.
  set(platform_tests "")
  foreach(stem ascii file_names line_editor message_box sha256 unicode_characters whole_file)
    if(EXISTS ${CMAKE_SOURCE_DIR}/src/platform/${stem}_test.cpp)
      list(APPEND platform_tests ${CMAKE_SOURCE_DIR}/src/platform/${stem}_test.cpp)
    endif()
  endforeach()
  file(GLOB win_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*_win_test.cpp)
  list(APPEND platform_tests ${win_tests})
  add_executable(mapmerge_platform_tests EXCLUDE_FROM_ALL ${platform_tests})
  target_link_libraries(mapmerge_platform_tests PRIVATE mapmerge_platform gtest gtest_main gmock)
  mapmerge_test_program(mapmerge_platform_tests)
  # One test program per layer, as on Linux (a traceback test looks for its
  # own program's name).
  foreach(dir textio records dialog)
    file(GLOB layer_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*_test.cpp)
    add_executable(mapmerge_${dir}_tests EXCLUDE_FROM_ALL ${layer_tests})
    target_link_libraries(mapmerge_${dir}_tests PRIVATE mapmerge_${dir} gtest gtest_main gmock)
    # GoogleTest's headers, precompiled once for the four test programs.
    mapmerge_test_program(mapmerge_${dir}_tests mapmerge_platform_tests)
  endforeach()
  add_custom_target(windows_unit_tests DEPENDS mapmerge_textio_tests mapmerge_records_tests
                                               mapmerge_dialog_tests mapmerge_platform_tests)
endif()

# Test-only programs for tests/windows/windows_cases.sh: a run that faults on
# purpose, and a second process that holds a file.
add_executable(windows_fault_program EXCLUDE_FROM_ALL tests/windows/fault_program_win.cpp)
target_link_libraries(windows_fault_program PRIVATE mapmerge_datafiles)
add_executable(hold_file EXCLUDE_FROM_ALL tests/windows/hold_file.c)
target_link_options(hold_file PRIVATE -municode)
