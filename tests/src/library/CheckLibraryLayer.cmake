# The photo library is the lowest subsystem of src/: the core and the screens
# use it, and it uses only platform/. Fails on an include of, or a link
# dependency on, another subsystem of src/.
#   cmake -DSOURCE_DIR=<checkout> [-DLIBRARY_DEPS=<dep,dep,...>] -P CheckLibraryLayer.cmake
set(_others core toolkit window export telemetry)
list(JOIN _others "|" _pattern)

set(_faults "")
file(GLOB_RECURSE _files "${SOURCE_DIR}/src/library/*.h" "${SOURCE_DIR}/src/library/*.cpp")
foreach(_file ${_files})
  file(STRINGS "${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${_pattern})/")
  file(RELATIVE_PATH _rel "${SOURCE_DIR}" "${_file}")
  foreach(_line ${_lines})
    list(APPEND _faults "${_rel}: ${_line}")
  endforeach()
endforeach()

string(REPLACE "," ";" _deps "${LIBRARY_DEPS}")
foreach(_dep ${_deps})
  foreach(_subsystem ${_others})
    if(_dep STREQUAL "vantorel_${_subsystem}")
      list(APPEND _faults "vantorel_library links ${_dep}")
    endif()
  endforeach()
endforeach()

if(_faults)
  list(JOIN _faults "\n  " _text)
  message(FATAL_ERROR "src/library depends on another subsystem of src/:\n  ${_text}")
endif()
list(LENGTH _files _count)
message(STATUS "src/library: ${_count} files, none includes or links another subsystem of src/")
