// texgen <folder>: writes the circuits' generated textures into the folder
// (the fuzzer's seeds; trackgen packs the same textures into each circuit's
// archive).
// texgen --pictures <track folder> <shared folder>: writes Kestrel Ridge's
// loading pictures into the track folder and the splash picture into the
// shared one.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <string>

#include "loadingpictures.h"
#include "tracktextures.h"

namespace {

bool WriteAll(const std::filesystem::path& folder, const std::vector<GeneratedTexture>& files) {
  std::filesystem::create_directories(folder);
  for (const GeneratedTexture& texture : files) {
    const auto path = folder / texture.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(texture.bytes.data()), static_cast<std::streamsize>(texture.bytes.size()));
    if (!out || texture.bytes.empty()) {
      std::fprintf(stderr, "texgen: cannot write %s\n", path.string().c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--pictures") {
    return WriteAll(argv[2], MakeLoadingPictures()) && WriteAll(argv[3], {MakeSplashPicture()}) ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: texgen <folder> | texgen --pictures <track folder> <shared folder>\n");
    return 2;
  }
  return WriteAll(argv[1], MakeTrackTextures()) ? 0 : 1;
}
