#pragma once
// The textures the circuits' materials name ("<material in lower case>.dds",
// an animated material's frames numbered "00" on): small generated DDS files
// with full mip chains, the road, grass and sky in DXT1, the kerbs, the wall
// and the flag uncompressed.
#include <cstdint>
#include <string>
#include <vector>

struct GeneratedTexture {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<GeneratedTexture> MakeTrackTextures();
// The textures of the grid figures, pit crews and track workers, alike.
std::vector<GeneratedTexture> MakeFigureTextures();
