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
    velora_layer(velora_${folder} ${folder})
    return()
  endif()
  add_library(velora_${folder} STATIC ${sources})
  target_include_directories(velora_${folder} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(velora_${folder} PUBLIC ${ARG_DEPS})
  velora_layer(velora_${folder} ${folder})
endfunction()

# velora_layer(<target> <folder>)
#   Records that <target> builds the files under src/<folder> ("." for the
#   files directly in src/; a deeper folder another library builds is that
#   library's). velora_write_layers writes the record for the layer check.
function(velora_layer target folder)
  set_property(GLOBAL APPEND PROPERTY VELORA_LAYERS "${target}=${folder}")
endfunction()

# velora_write_layers(<file>)
#   Writes one line per recorded library: its name, its folder under src/ and
#   the targets it links directly, as the build has them. scripts/check-layers.sh
#   reads it to check every include against the links.
function(velora_write_layers file)
  get_property(layers GLOBAL PROPERTY VELORA_LAYERS)
  set(text "# library folder links... (written by the configure step)\n")
  foreach(layer IN LISTS layers)
    string(REPLACE "=" ";" parts "${layer}")
    list(GET parts 0 target)
    list(GET parts 1 folder)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interfaceLinks ${target} INTERFACE_LINK_LIBRARIES)
    set(all "")
    foreach(link IN LISTS links interfaceLinks)
      if(link AND NOT link MATCHES "-NOTFOUND$" AND NOT link IN_LIST all)
        list(APPEND all "${link}")
      endif()
    endforeach()
    list(JOIN all " " linkText)
    string(APPEND text "${target} ${folder} ${linkText}\n")
  endforeach()
  file(GENERATE OUTPUT "${file}" CONTENT "${text}")
endfunction()

# velora_test(<folder> [LIBS <targets>...])
#   One GoogleTest executable per folder of tests/, built from its *_test.cpp
#   files and registered with CTest. Tests find their fixtures through
#   VELORA_TEST_DATA, the build's sample content through VELORA_CONTENT_DIR
#   and the real program through VELORA_BINARY. NO_CONTENT: the tests read no
#   sample content, so it is not built first.
function(velora_test folder)
  cmake_parse_arguments(ARG "NO_CONTENT" "" "LIBS;SHARDS" ${ARGN})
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
    VELORA_CONTENT_DIR="${VELORA_CONTENT_DIR}/"
    VELORA_BINARY="$<TARGET_FILE:velora>")
  if(NOT ARG_NO_CONTENT)
    add_dependencies(${target} sample_content)
  endif()
  # One CTest entry per executable: starting a sanitized process per test
  # would cost more than the tests themselves on a small machine. A program
  # whose tests run long is cut into shards, each a gtest filter given as
  # name=filter, plus one shard for the tests no filter names; shards run in
  # parallel and each keeps within the per-test time limit.
  set(entries "${folder}=*")
  if(ARG_SHARDS)
    set(entries "")
    set(named "")
    foreach(shard IN LISTS ARG_SHARDS)
      string(REPLACE "=" ";" parts "${shard}")
      list(GET parts 0 name)
      list(GET parts 1 filter)
      list(APPEND entries "${folder}_${name}=${filter}")
      list(APPEND named "${filter}")
    endforeach()
    list(JOIN named ":" namedFilters)
    list(APPEND entries "${folder}=-${namedFilters}")
  endif()
  foreach(entry IN LISTS entries)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 filter)
    add_test(NAME ${name} COMMAND ${target} --gtest_color=no "--gtest_filter=${filter}")
    # Each entry's programs hold their single-instance lock in a folder of
    # their own, so entries running side by side do not refuse each other.
    set(lockFolder "${CMAKE_BINARY_DIR}/instance-locks/${name}")
    file(MAKE_DIRECTORY "${lockFolder}")
    # And a block of 500 ports of its own on 127.0.0.1, counted across all
    # entries, so network tests side by side never meet.
    get_property(portBlock GLOBAL PROPERTY VELORA_TEST_PORT_BLOCKS)
    if(NOT portBlock)
      set(portBlock 0)
    endif()
    math(EXPR portBase "10000 + 500 * ${portBlock}")
    math(EXPR portBlock "${portBlock} + 1")
    set_property(GLOBAL PROPERTY VELORA_TEST_PORT_BLOCKS ${portBlock})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;VELORA_INSTANCE_LOCK_DIR=${lockFolder};VELORA_TEST_PORT_BASE=${portBase}")
  endforeach()
endfunction()
