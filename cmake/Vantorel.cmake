# Shared build helpers. Every library globs its own folder, so adding a class
# means adding its .h/.cpp pair and nothing else.

set(VANTOREL_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

if(VANTOREL_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(VANTOREL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT VANTOREL_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VANTOREL_SANITIZE must be empty, address or thread")
endif()

# What every test of a sanitizer build runs with, however it is started.
set(VANTOREL_SANITIZER_ENVIRONMENT "")
if(VANTOREL_SANITIZE STREQUAL "address")
  # Third-party libraries' own leaks at exit are not ours to fix.
  list(APPEND VANTOREL_SANITIZER_ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
elseif(VANTOREL_SANITIZE STREQUAL "thread")
  # Third-party libraries are not built with the sanitizer: the memory their
  # own code copies through intercepted calls is handed between their threads
  # under locks it cannot see, so those accesses are left out; every access
  # our code makes is still checked. The tests start tools and the
  # application from threaded processes; those children exec at once.
  list(APPEND VANTOREL_SANITIZER_ENVIRONMENT
    "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan.supp:halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:die_after_fork=0")
endif()

# vantorel_sanitizer_environment(<test names...>)
function(vantorel_sanitizer_environment)
  if(VANTOREL_SANITIZER_ENVIRONMENT)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT ${VANTOREL_SANITIZER_ENVIRONMENT})
  endif()
endfunction()

macro(vantorel_add_optional_subdirectory dir)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${dir})
  endif()
endmacro()

# vantorel_library(NAME <target> [EXCLUDE <subfolders...>] DEPS <targets...>)
# Builds every .cpp below the current folder (except tests/ and the EXCLUDE
# subfolders, which build their own library) into a static library.
# Includes are written from platform/ or src/: "foundation/QVLog.h", "library/QVImageTaskParams.h".
function(vantorel_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  foreach(_dir ${ARG_EXCLUDE})
    list(FILTER _all EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/")
  endforeach()
  set(_srcs ${_all})
  list(FILTER _srcs INCLUDE REGEX "\\.(cpp|c)$")
  if(NOT _srcs)
    return()  # a subsystem whose first class has not landed yet
  endif()
  add_library(${ARG_NAME} STATIC ${_all})
  target_include_directories(${ARG_NAME} PUBLIC
    "${PROJECT_SOURCE_DIR}/platform" "${PROJECT_SOURCE_DIR}/src")
  target_compile_options(${ARG_NAME} PRIVATE ${VANTOREL_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
  endif()
  set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ON)
endfunction()

# vantorel_tests(LIBS <targets...> [GUI])
# One test program per *Test.cpp in the current folder; each runs in its own
# temporary HOME (see tests/support/TestMain.cpp).
function(vantorel_tests)
  cmake_parse_arguments(ARG "GUI" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp")
  file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" "." _prefix "${_rel}")
  if(ARG_GUI)
    set(_main vantorel_testmain_gui)
  else()
    set(_main vantorel_testmain_core)
  endif()
  foreach(_test ${_tests})
    get_filename_component(_name "${_test}" NAME_WE)
    set(_target "test_${_prefix}_${_name}")
    string(REPLACE "." "_" _target "${_target}")
    add_executable(${_target} ${_test} ${ARG_SOURCES})
    target_compile_options(${_target} PRIVATE ${VANTOREL_WARNINGS})
    target_link_libraries(${_target} PRIVATE ${ARG_LIBS} ${_main} GTest::gmock)
    set_target_properties(${_target} PROPERTIES AUTOMOC ON)
    add_test(NAME "${_prefix}.${_name}" COMMAND ${_target})
    set(_environment "QT_QPA_PLATFORM=offscreen;VANTOREL_RESOURCES=${VANTOREL_BUNDLE_DIR};VANTOREL_TEST_BINARY_DIR=${PROJECT_BINARY_DIR};VANTOREL_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    set_tests_properties("${_prefix}.${_name}" PROPERTIES ENVIRONMENT "${_environment}" TIMEOUT 600)
    vantorel_sanitizer_environment("${_prefix}.${_name}")
  endforeach()
endfunction()
