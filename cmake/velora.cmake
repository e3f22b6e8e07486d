# velora_library(<folder> [DEPS <targets>...])
#   One static library per folder of src/, named velora_<folder>, holding every
#   .cpp of that folder and its topic sub-folders. Headers are included as
#   "<folder>/<topic>/<name>.h" (or "<folder>/<name>.h" where a folder has no topics).
function(velora_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
  if(NOT sources)
    add_library(velora_${folder} INTERFACE)
    target_include_directories(velora_${folder} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(velora_${folder} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(velora_${folder} STATIC ${sources})
  target_include_directories(velora_${folder} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(velora_${folder} PUBLIC ${ARG_DEPS})
endfunction()

# velora_test(<folder> [LIBS <targets>...])
#   One GoogleTest executable per folder of tests/, built from its *_test.cpp
#   files and registered with CTest. Tests find their fixtures through
#   VELORA_TEST_DATA and the real program through VELORA_BINARY.
function(velora_test folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target ${folder}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/tests/support")
  target_compile_definitions(${target} PRIVATE
    VELORA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/${folder}/data"
    VELORA_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content/"
    VELORA_BINARY="$<TARGET_FILE:velora>")
  # One CTest entry per executable: starting a sanitized process per test
  # would cost more than the tests themselves on a small machine.
  add_test(NAME ${folder} COMMAND ${target} --gtest_color=no)
  set_tests_properties(${folder} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()
