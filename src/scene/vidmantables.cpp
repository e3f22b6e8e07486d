/*
 * Translates player settings and session types into the flag words, shadow cache sizes and filter
 * levels that the video manager applies. The functions work from their arguments alone, and only
 * ApplyTextureFilter acts on the device. A setting outside its range falls back to a fixed value,
 * except in ShadowCacheFor, which refuses it.
 */
#include "scene/vidmantables.h"

#include <algorithm>

#include "foundation/base/trace.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace vidman {

// Levels 1 to 3 each add a bit to the level below; any other value, 0 included, gives 0x10 alone.
std::uint32_t DetailFlags(std::int32_t trackDetail) {
  switch (trackDetail) {
    case 1:
      return 0x4 | 0x8;
    case 2:
      return 0x2 | 0x4 | 0x8;
    case 3:
      return 0x1 | 0x2 | 0x4 | 0x8;
    default:
      return 0x10;
  }
}

// A negative type decides no bits. Above 13 the bit 0x1000 is left undecided, so the word keeps
// whatever it had there.
VisibilityBits SessionVisibility(std::int32_t sessionType) {
  constexpr std::uint32_t kAll = 0x40 | 0x80 | 0x100 | 0x1000;
  if (sessionType < 0) return {};
  if (sessionType <= 4) return {0x80 | 0x100 | 0x1000, kAll};
  if (sessionType <= 8) return {0x40 | 0x100 | 0x1000, kAll};
  if (sessionType == 9) return {0x40 | 0x80, kAll};
  if (sessionType <= 13) return {0x40 | 0x80 | 0x1000, kAll};
  return {0, 0x40 | 0x80 | 0x100};
}

// Clears the decided bits before setting the chosen ones: word 0x1041 with type 9 keeps 0x1, gains
// 0xC0 and becomes 0xC1.
std::uint32_t ApplyVisibility(std::uint32_t word, std::int32_t sessionType) {
  const VisibilityBits bits = SessionVisibility(sessionType);
  return (word & ~bits.decided) | bits.set;
}

// Shadows 2 with blur gives 0x28000 | 0x400000 = 0x428000.
std::uint32_t SceneLoadFlags(const SceneLoadOptions& options) {
  static constexpr std::array<std::uint32_t, 5> kShadowFlags = {0x8000, 0x18000, 0x28000, 0x38000, 0x78000};
  std::uint32_t flags = options.shadows >= 0 && options.shadows <= 4
                            ? kShadowFlags[static_cast<std::size_t>(options.shadows)]
                            : kShadowFlags[0];
  if (options.headlightsOnCars) flags |= 0x200000;
  if (options.raceTimeStopped) flags |= 0x800000;
  if (options.shadowBlur) flags |= 0x400000;
  if (options.shadowCache) flags |= 0x200;
  return flags;
}

bool ShadowCacheFor(std::int32_t textureDetail, ShadowCacheSettings& out) {
  // Near levels grow sharper and more plentiful with the texture detail; the
  // far levels only sharpen from detail 2 on.
  static constexpr std::array<ShadowCacheSettings, 4> kTable = {{
      {{{{256, 2, 0, 10}, {128, 4, 10, 30}, {64, 32, 30, 50}, {32, 128, 50, 5000}}}, 128},
      {{{{256, 4, 0, 10}, {128, 8, 10, 30}, {64, 32, 30, 50}, {32, 128, 50, 5000}}}, 128},
      {{{{512, 1, 0, 10}, {256, 2, 10, 30}, {128, 32, 30, 50}, {64, 128, 50, 5000}}}, 256},
      {{{{512, 2, 0, 10}, {256, 4, 10, 30}, {128, 32, 30, 50}, {64, 128, 50, 5000}}}, 512},
  }};
  // Refused before the table is indexed; out stays as the caller had it.
  if (textureDetail < 0 || textureDetail > 3) return false;
  out = kTable[static_cast<std::size_t>(textureDetail)];
  return true;
}

// Filter 5 asks for 16 and gets 8 on a device whose maximum is 8; below a maximum of 2 it gets 1.
std::int32_t AnisotropyLevel(std::int32_t textureFilter, float deviceMaximum) {
  static constexpr std::array<std::int32_t, 6> kLevels = {0, 1, 2, 4, 8, 16};
  const std::int32_t level =
      textureFilter >= 0 && textureFilter <= 5 ? kLevels[static_cast<std::size_t>(textureFilter)] : 0;
  if (level <= 1) return level;
  if (deviceMaximum < 2.0f) return 1;
  return std::min(level, static_cast<std::int32_t>(deviceMaximum));
}

void ApplyTextureFilter(vornGraphicsDevice& device, std::int32_t textureFilter) {
  const std::int32_t level =
      AnisotropyLevel(textureFilter, device.SupportsAnisotropy() ? device.GetMaxAnisotropy() : 0.0f);
  // Filter 1 yields level 1 by itself, so only higher settings count as reduced.
  if (textureFilter > 1 && level == 1)
    TRACE(1, "Texture Filter %d asks for anisotropic filtering, which the device does not offer: trilinear instead",
          textureFilter);
  device.SetTextureFilter(level, -1);
}

}  // namespace vidman
