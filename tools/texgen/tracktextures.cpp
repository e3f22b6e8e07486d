#include "tracktextures.h"

#include <algorithm>
#include <cmath>

#include "gfxdevice/ddsfile.h"
#include "gfxdevice/pixelconvert.h"
#include "texelnoise.h"

namespace {

constexpr int kSide = 64;

enum class Pattern { kGrain, kStripes, kBlocks, kWave, kCloud, kPool };

struct TextureRecipe {
  const char* name;
  std::uint32_t colour;  // ARGB
  Pattern pattern;
  std::int32_t code;     // 9 DXT1, 8 A8R8G8B8
  int phase = 0;         // a wave's frame: its folds move along by a third
};

constexpr TextureRecipe kRecipes[] = {
    {"road_asphalt.dds", 0xFF4A4A4E, Pattern::kGrain, 9},  {"road_pitlane.dds", 0xFF5C5C60, Pattern::kGrain, 9},
    {"kerb_red.dds", 0xFFC8281E, Pattern::kStripes, 8},    {"kerb_white.dds", 0xFFEDEDED, Pattern::kStripes, 8},
    {"grass_verge.dds", 0xFF3C7A2E, Pattern::kGrain, 9},   {"gravel_trap.dds", 0xFFB59A6A, Pattern::kGrain, 9},
    {"wall_concrete.dds", 0xFF9A9890, Pattern::kBlocks, 8},
    // The sky, its three cloud layers and the hidden trigger walls.
    {"skybox.dds", 0xFF8CB4DC, Pattern::kGrain, 9},        {"wccloudsa.dds", 0xFFE6E8EC, Pattern::kCloud, 8},
    {"cloudsny.dds", 0xFFEEF0F4, Pattern::kCloud, 8},      {"cloudrny.dds", 0xFF8A8E96, Pattern::kCloud, 8},
    {"xtrigger.dds", 0xFF202020, Pattern::kGrain, 9},
    // The paint on the road and the night lights' lamps.
    {"paint_white.dds", 0xFFF2F2F0, Pattern::kGrain, 9},   {"night_glow.dds", 0xFFFFE8B0, Pattern::kGrain, 9},
    // The three frames of the waving flag (its material counts them).
    {"flag00.dds", 0xFF1E4CC8, Pattern::kWave, 8, 0},      {"flag01.dds", 0xFF1E4CC8, Pattern::kWave, 8, 1},
    {"flag02.dds", 0xFF1E4CC8, Pattern::kWave, 8, 2},
    // The pool of light a pit lamp throws onto the lane, black at its rim.
    {"light_pool.dds", 0xFFFFE6C0, Pattern::kPool, 8},
    // The glass above the pit wall: a faint blue tint, half see-through.
    {"pit_glass.dds", 0x80B4CCDC, Pattern::kGrain, 8},
};

// The figures on the grid, the pit crew and the track workers: suits,
// skin and the workers' vests (the grid signs' boards are pictures of
// figuregen's own).
constexpr TextureRecipe kFigureRecipes[] = {
    {"figure_suit.dds", 0xFFD02A6A, Pattern::kGrain, 8},   {"figure_skin.dds", 0xFFE0B090, Pattern::kGrain, 8},
    {"crew_suit.dds", 0xFF2A4AD0, Pattern::kBlocks, 8},    {"worker_vest.dds", 0xFFF07A10, Pattern::kStripes, 8},
};

// Cloud cover at a texel: 0 (clear) to 255, seamless across the picture's edges.
std::uint32_t CloudAlpha(int x, int y) {
  constexpr double kTurn = 6.283185307179586 / kSide;
  const double cover = std::sin(x * kTurn * 2) * std::cos(y * kTurn * 3) + 0.6 * std::sin((x + 2 * y) * kTurn) +
                       0.4 * std::cos((3 * x - y) * kTurn);
  return static_cast<std::uint32_t>(std::clamp(cover * 160.0, 0.0, 230.0));
}

// A round pool of the colour, brightest in the middle and fading to black
// well inside the picture's edge.
std::uint32_t PoolTexel(std::uint32_t colour, int x, int y) {
  const double half = kSide / 2.0;
  const double r = std::hypot(x + 0.5 - half, y + 0.5 - half) / (0.9 * half);
  const double level = r >= 1.0 ? 0.0 : 0.8 * (1.0 - r * r);
  std::uint32_t texel = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    texel |= static_cast<std::uint32_t>(((colour >> shift) & 0xFF) * level) << shift;
  return texel;
}

std::vector<std::uint32_t> Picture(const TextureRecipe& recipe) {
  std::vector<std::uint32_t> argb(kSide * kSide);
  if (recipe.pattern == Pattern::kPool) {
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) argb[static_cast<std::size_t>(y * kSide + x)] = PoolTexel(recipe.colour, x, y);
    return argb;
  }
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      int delta = static_cast<int>(TexelHash(x, y) % 25) - 12;
      if (recipe.pattern == Pattern::kStripes && (x / 16) % 2 == 1) delta -= 40;
      if (recipe.pattern == Pattern::kBlocks && (y % 16 == 0 || (x + (y / 16) * 8) % 32 == 0)) delta -= 50;
      // Folds of the cloth: darker bands a third of the picture apart,
      // each frame a third of a band further along.
      if (recipe.pattern == Pattern::kWave && ((x + recipe.phase * 7) / 7) % 3 == 0) delta -= 60;
      std::uint32_t texel = ShadeArgb(recipe.colour, delta);
      // Soft patches of cloud over clear sky: the alpha of a few waves.
      if (recipe.pattern == Pattern::kCloud) texel = (texel & 0x00FFFFFFu) | CloudAlpha(x, y) << 24;
      argb[static_cast<std::size_t>(y * kSide + x)] = texel;
    }
  }
  return argb;
}

template <std::size_t N>
std::vector<GeneratedTexture> MakeTextures(const TextureRecipe (&recipes)[N]) {
  std::vector<GeneratedTexture> textures;
  for (const TextureRecipe& recipe : recipes) {
    DdsImage image;
    image.width = image.height = kSide;
    image.formatCode = recipe.code;
    const std::vector<std::uint32_t> top = Picture(recipe);
    for (int side = kSide; side >= 1; side /= 2) {
      const std::vector<std::uint32_t> level = ResampleArgb(top, kSide, kSide, side, side);
      std::vector<std::uint8_t> pixels(LevelBytes(recipe.code, side, side));
      ArgbToPixels(recipe.code, level.data(), side, side, pixels.data(), LevelPitch(recipe.code, side));
      image.pixels.push_back(std::move(pixels));
    }
    image.levels = static_cast<std::int32_t>(image.pixels.size());
    textures.push_back(GeneratedTexture{recipe.name, WriteDds(image)});
  }
  return textures;
}

}  // namespace

std::vector<GeneratedTexture> MakeTrackTextures() { return MakeTextures(kRecipes); }

std::vector<GeneratedTexture> MakeFigureTextures() { return MakeTextures(kFigureRecipes); }
