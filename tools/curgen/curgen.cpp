// curgen <folder>: writes the program's four cursor files, cursor0.cur to
// cursor3.cur (arrow, busy, hand, cross), into the folder: the built-in
// pictures with an amber fill, so that a cursor read from a file shows.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cursorfile.h"
#include "platform/systemcursor.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: curgen <folder>\n");
    return 2;
  }
  constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
  constexpr std::uint32_t kAmber = 0xFFF0B030u;
  for (int k = 0; k < 4; ++k) {
    platform::CursorImage image = platform::BuiltInCursorImage(k);
    for (std::uint32_t& pixel : image.argb)
      if (pixel == kWhite) pixel = kAmber;
    const std::vector<std::uint8_t> bytes = platform::WriteCursorFile(image);
    const std::string path = std::string(argv[1]) + "/cursor" + std::to_string(k) + ".cur";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "curgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
