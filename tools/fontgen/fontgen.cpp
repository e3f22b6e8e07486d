// fontgen: renders the dashboard fonts of the sample content from the
// installed DejaVu faces into bitmap font images.
//
//   fontgen <folder>
//
// Each image is a grid of glyph cells in magenta with a yellow end marker
// per glyph, white text on black, written as a BMP; the in-car displays read
// them back from the shared "CMAPS.MAS".
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/facefont.h"
#include "foundation/engine/font.h"
#include "gfxdevice/imagefile.h"
#include "platform/atomicfile.h"
#include "platform/fontface.h"

namespace {

struct FontSpec {
  const char* file;
  const char* family;
  int pixelHeight;
  int weight;
};

constexpr FontSpec kFonts[] = {
    // The readouts: gear, speed, place and laps.
    {"FONTREAD.BMP", "DejaVu Sans Mono", 28, 700},
    // The multi-function display's pages.
    {"FTIM24HUD.BMP", "DejaVu Sans", 24, 400},
    // The driving-aids panel's captions.
    {"FONTAIDS.BMP", "DejaVu Sans", 14, 400},
};

bool WriteFont(const std::filesystem::path& folder, const FontSpec& spec) {
  platform::FaceRequest request;
  request.family = spec.family;
  request.pixelHeight = spec.pixelHeight;
  request.weight = spec.weight;
  const std::unique_ptr<platform::FontFace> face = platform::FontFace::Open(request);
  if (!face) return false;
  Font font;
  font.color = 0xFFFFFFFFu;
  font.keyColor = 0;
  const FaceFontGrid grid = DrawFaceFontGrid(font, *face);
  const std::vector<std::uint8_t> bytes = EncodePicture(PictureFormat::kBmp, grid.pixels, grid.width, grid.height);
  return !bytes.empty() && platform::WriteFileAtomically((folder / spec.file).string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fontgen <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const FontSpec& spec : kFonts) {
    if (!WriteFont(folder, spec)) {
      std::fprintf(stderr, "fontgen: cannot write %s\n", spec.file);
      return 1;
    }
  }
  return 0;
}
