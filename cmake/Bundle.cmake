# The application bundle in the build tree: resources/ as it is, plus what the
# build makes from sources kept beside it (the custom language's string table
# in pIqaD and the font that shows it). The application, the tests and the
# bundle lookup's build-tree fallback all use this folder.
# Debian's interpreter: python3-fonttools is installed for it (scripts/setup.sh).
find_program(VANTOREL_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(VANTOREL_PYTHON python3 REQUIRED)
execute_process(COMMAND "${VANTOREL_PYTHON}" -c "import fontTools.fontBuilder"
  RESULT_VARIABLE _fonttools_missing OUTPUT_QUIET ERROR_QUIET)
if(_fonttools_missing)
  message(FATAL_ERROR "${VANTOREL_PYTHON} has no fontTools: run scripts/setup.sh (python3-fonttools)")
endif()
set(VANTOREL_BUNDLE_DIR "${PROJECT_BINARY_DIR}/resources")

set(_src "${PROJECT_SOURCE_DIR}/resources")
file(GLOB_RECURSE _resources CONFIGURE_DEPENDS "${_src}/*")
set(_klingon_table "${_src}/Localization/Sources/klingon.tsv")
set(_klingon_scripts
  "${PROJECT_SOURCE_DIR}/scripts/klingon/transliterate.py"
  "${PROJECT_SOURCE_DIR}/scripts/klingon/interface_keys.py"
  "${PROJECT_SOURCE_DIR}/scripts/klingon/make_font.py")
set(_stamp "${PROJECT_BINARY_DIR}/bundle.stamp")

add_custom_command(OUTPUT "${_stamp}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${VANTOREL_BUNDLE_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${_src}" "${VANTOREL_BUNDLE_DIR}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${VANTOREL_BUNDLE_DIR}/Localization/Sources"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${VANTOREL_BUNDLE_DIR}/Fonts"
  COMMAND "${VANTOREL_PYTHON}" "${PROJECT_SOURCE_DIR}/scripts/klingon/transliterate.py" "${_klingon_table}"
          "${VANTOREL_BUNDLE_DIR}/Localization/klingon.plist"
  COMMAND "${VANTOREL_PYTHON}" "${PROJECT_SOURCE_DIR}/scripts/klingon/make_font.py"
          "${VANTOREL_BUNDLE_DIR}/Fonts/KlingonFont.ttf"
  COMMAND ${CMAKE_COMMAND} -E touch "${_stamp}"
  DEPENDS ${_resources} ${_klingon_scripts}
  COMMENT "Assembling the application bundle"
  VERBATIM)
add_custom_target(vantorel_bundle ALL DEPENDS "${_stamp}")
