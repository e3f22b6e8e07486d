/*
 * Turns two shader version words into a level pair, lowers it by the first cap flag that matches,
 * and accepts it only if a fixed table lists it.
 */
#include "gfxdevice/shaderlevels.h"

ShaderLevels ChooseShaderLevels(std::uint32_t vertexVersion, std::uint32_t pixelVersion, std::uint32_t flags) {
  ShaderLevels levels;
  levels.vertex = vertexVersion >= 0xFFFE0200 ? 8 : vertexVersion < 0xFFFE0101 ? 1 : 2;
  if (pixelVersion >= 0xFFFF0200) {
    levels.pixel = 1024;
    // Pixel 2.0 with a vertex version below 1.1 becomes 4 with 1024, while vertex 1.1 gives 2 with
    // 1024, which the table rejects.
    if (levels.vertex == 1) {
      levels.vertex = 4;
      levels.softwareVertexPrograms = true;
    }
  } else {
    levels.pixel = pixelVersion < 0xFFFF0101 ? 256 : 512;
  }
  if ((flags & 0x4) != 0) {
    levels.vertex = 1;
    levels.pixel = 256;
  } else if ((flags & 0x8) != 0) {
    if (levels.vertex > 2) levels.vertex = 2;
    if (levels.pixel >= 512) levels.pixel = 512;
  } else if ((flags & 0x10) != 0) {
    if (levels.vertex > 8) levels.vertex = 8;
    if (levels.pixel > 1024) levels.pixel = 1024;
  }
  struct Pair {
    std::int32_t vertex, pixel, combined;
  };
  // Combined is the sum of the pair, except that 8 with 256 gives 257, not 264, which triggers the
  // demotion below.
  static constexpr Pair kPairs[] = {{1, 256, 257}, {2, 512, 514}, {8, 1024, 1032}, {4, 1024, 1028}, {8, 256, 257}};
  levels.ok = false;
  for (const Pair& pair : kPairs) {
    if (pair.vertex == levels.vertex && pair.pixel == levels.pixel) {
      levels.combined = pair.combined;
      levels.ok = true;
    }
  }
  if (!levels.ok) return levels;
  if (levels.combined == 257) {
    levels.vertex = 1;  // 8 with 256 is demoted
    levels.pixel = 256;
    if (vertexVersion < 0xFFFE0101) levels.softwareVertexPrograms = true;
  }
  return levels;
}
