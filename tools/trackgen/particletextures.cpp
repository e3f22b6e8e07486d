#include "particletextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bitmapfile.h"
#include "foundation/archives/maswriter.h"

namespace {

constexpr int kSize = 32;

// How the picture's alpha falls off: a soft round puff, a streak bright
// along its middle, or a mark even along its length and soft at its sides.
enum class Shape { kPuff, kStreak, kMark, kChip };

struct TextureKind {
  const char* name;
  Shape shape;
  std::uint8_t r, g, b;
};

constexpr TextureKind kKinds[] = {
    {"SMOKE.BMP", Shape::kPuff, 225, 225, 225},     {"DUST.BMP", Shape::kPuff, 196, 170, 128},
    {"DIRT.BMP", Shape::kPuff, 110, 86, 54},        {"FLAMES.BMP", Shape::kPuff, 255, 150, 40},
    {"SPRAY.BMP", Shape::kPuff, 210, 220, 230},     {"SPLASH.BMP", Shape::kPuff, 190, 205, 220},
    {"SPARK.BMP", Shape::kStreak, 255, 220, 120},   {"SKID.BMP", Shape::kMark, 20, 20, 20},
    {"SOFTSKID.BMP", Shape::kMark, 70, 55, 35},     {"WETSKID.BMP", Shape::kMark, 40, 45, 50},
    {"GROOVE.BMP", Shape::kMark, 30, 30, 30},       {"WETGROOVE.BMP", Shape::kMark, 60, 65, 70},
    {"WALLSKID.BMP", Shape::kMark, 40, 40, 40},     {"DEBRIS.BMP", Shape::kChip, 90, 90, 95},
};

double Alpha(Shape shape, double u, double v) {
  // u, v from -1 to 1 across the picture.
  switch (shape) {
    case Shape::kPuff:
      return std::clamp(1.0 - std::sqrt(u * u + v * v), 0.0, 1.0);
    case Shape::kStreak:
      return std::clamp(1.0 - std::fabs(v) * 2.0, 0.0, 1.0) * std::clamp(1.0 - std::fabs(u) * 0.5, 0.0, 1.0);
    case Shape::kMark:
      return std::clamp((1.0 - std::fabs(u)) * 2.0, 0.0, 1.0);
    case Shape::kChip:
      return std::fabs(u) < 0.8 && std::fabs(v) < 0.6 ? 1.0 : 0.0;
  }
  return 0.0;
}

// The kind's colour, its alpha by the shape (rows from the top; the shapes
// are symmetric top to bottom).
std::string Bitmap(const TextureKind& kind) {
  return BitmapFile(kSize, kSize, [&kind](int x, int y) {
    const double u = (x + 0.5) / kSize * 2.0 - 1.0;
    const double v = (y + 0.5) / kSize * 2.0 - 1.0;
    const auto alpha = static_cast<std::uint32_t>(std::lround(255.0 * Alpha(kind.shape, u, v)));
    return alpha << 24 | std::uint32_t{kind.r} << 16 | std::uint32_t{kind.g} << 8 | kind.b;
  });
}

}  // namespace

std::vector<ParticleTexture> MakeParticleTextures() {
  std::vector<ParticleTexture> textures;
  for (const TextureKind& kind : kKinds) textures.push_back({kind.name, Bitmap(kind)});
  return textures;
}

bool WriteParticleTextures(const std::string& path, std::string& error) {
  MASWriter archive;
  for (const ParticleTexture& texture : MakeParticleTextures()) {
    if (!archive.Add(texture.name, texture.bytes, false)) {
      error = "cannot pack " + texture.name;
      return false;
    }
  }
  if (archive.Write(path)) return true;
  error = "cannot write " + path;
  return false;
}
