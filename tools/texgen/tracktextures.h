#pragma once
// The textures the circuits' materials name ("<material in lower case>.dds"):
// small generated DDS files with full mip chains, the road and grass in DXT1,
// the kerbs and the wall uncompressed.
#include <cstdint>
#include <string>
#include <vector>

struct GeneratedTexture {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<GeneratedTexture> MakeTrackTextures();
