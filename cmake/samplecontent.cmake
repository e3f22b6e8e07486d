# The sample content as the program, the tests and the benchmarks see it:
# ${VELORA_CONTENT_DIR}/ in the build folder holds the hand-made files of
# content/ (copied) and the files the content tools make from their
# descriptions (written there by tools/). The build never writes into the
# checkout, and two build folders never share a file.
set(VELORA_CONTENT_DIR "${CMAKE_BINARY_DIR}/content")
# The movies tools/moviegen makes (one of them travels in a circuit's archive).
set(VELORA_MOVIE_DIR "${CMAKE_BINARY_DIR}/movies")

# Files under content/ that the tools make. Older builds wrote them into the
# checkout; where such files are still lying there they are not copied.
set(VELORA_GENERATED_CONTENT_REGEX
    "^GameData/Locations/(.*/)?[^/]*\\.(scn|MAS|aiw|tdf|tmp|cam)$|^GameData/Vehicles/(.*/)?[^/]*(\\.gen|_Cockpit\\.ini|\\.MAS|\\.SCN|\\.dds)$")

# velora_copy_handmade_content(<target>)
#   A target that copies every hand-made file of content/ into the build's
#   content folder, again whenever a file changes.
function(velora_copy_handmade_content target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/content" "${CMAKE_SOURCE_DIR}/content/*")
  list(FILTER sources EXCLUDE REGEX "${VELORA_GENERATED_CONTENT_REGEX}")
  set(copies)
  foreach(file IN LISTS sources)
    set(copy "${VELORA_CONTENT_DIR}/${file}")
    add_custom_command(
      OUTPUT "${copy}"
      COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/content/${file}" "${copy}"
      DEPENDS "${CMAKE_SOURCE_DIR}/content/${file}"
      VERBATIM)
    list(APPEND copies "${copy}")
  endforeach()
  add_custom_target(${target} DEPENDS ${copies})
endfunction()
