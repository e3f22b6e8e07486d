// texgen <folder>: writes the circuits' generated textures into the folder
// (the fuzzer's seeds; trackgen packs the same textures into each circuit's
// archive).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tracktextures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: texgen <folder>\n");
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  for (const GeneratedTexture& texture : MakeTrackTextures()) {
    const auto path = std::filesystem::path(argv[1]) / texture.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(texture.bytes.data()), static_cast<std::streamsize>(texture.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "texgen: cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  return 0;
}
