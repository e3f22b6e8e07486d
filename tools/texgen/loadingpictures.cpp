/*
 * Paints each picture from one formula, a sky gradient above a wavy ridge and darkening ground
 * below, and encodes it as JPG in memory. The pictures differ only in name, three colours and the
 * phase that shifts the ridge, so a change to Landscape alters the loading and splash pictures
 * alike.
 */
#include "loadingpictures.h"

#include <cmath>
#include <cstdint>

#include "gfxdevice/imagefile.h"

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 384;

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t) {
  std::uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const double ca = static_cast<double>((a >> shift) & 0xFFu);
    const double cb = static_cast<double>((b >> shift) & 0xFFu);
    // t has to stay within 0..1, or a channel could spill into its neighbours. Halfway from 0x2A
    // to 0xE0 is 133.
    out |= static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

// A sky fading into the horizon above a ridge line of the given shape.
GeneratedTexture Landscape(const char* name, std::uint32_t skyTop, std::uint32_t skyLow, std::uint32_t ground,
                           double ridgePhase) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth * kHeight));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double u = static_cast<double>(x) / kWidth;
      // The waves add at most 0.12 either way, so the ridge stays within 0.43..0.67 and neither
      // division below can meet a zero.
      const double ridge = 0.55 + 0.08 * std::sin(u * 7.0 + ridgePhase) + 0.04 * std::sin(u * 17.0 + 2.0 * ridgePhase);
      const double v = static_cast<double>(y) / kHeight;
      pixels[static_cast<std::size_t>(y * kWidth + x)] =
          v < ridge ? Mix(skyTop, skyLow, v / ridge) : Mix(ground, 0xFF101010u, (v - ridge) / (1.0 - ridge));
    }
  }
  const std::vector<std::uint8_t> bytes = EncodePicture(PictureFormat::kJpg, pixels, kWidth, kHeight);
  return {name, bytes};
}

}  // namespace

std::vector<GeneratedTexture> MakeLoadingPictures() {
  return {Landscape("KestrelRidge_LOADING1.JPG", 0xFF2A5C9Au, 0xFFE0B070u, 0xFF3C5A2Au, 0.0),
          Landscape("KestrelRidge_LOADING2.JPG", 0xFF14203Cu, 0xFF9A5AA0u, 0xFF2A3A20u, 1.7)};
}

GeneratedTexture MakeSplashPicture() { return Landscape("SPLASH.JPG", 0xFF101018u, 0xFFB02020u, 0xFF202020u, 0.8); }
