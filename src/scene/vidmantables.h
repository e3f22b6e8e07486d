#pragma once
// The video manager's setting tables: what a session's graphics options turn
// into for the engine (detail and visibility words, scene load flags, shadow
// cache levels, texture filter).
#include <array>
#include <cstdint>

class vornGraphicsDevice;

namespace vidman {

// The detail bits (0x1F) of the engine's visibility word for a "Track Detail"
// value; values outside 0..3 count as 0.
std::uint32_t DetailFlags(std::int32_t trackDetail);
constexpr std::uint32_t kDetailFlagMask = 0x1F;

// The session-type bits of the engine's visibility word: the bits set, and
// the bits the session type decides (the others are kept).
struct VisibilityBits {
  std::uint32_t set = 0;
  std::uint32_t decided = 0;
};
VisibilityBits SessionVisibility(std::int32_t sessionType);
// The word with the session type's bits applied.
std::uint32_t ApplyVisibility(std::uint32_t word, std::int32_t sessionType);

// The options that make the scene's load flags.
struct SceneLoadOptions {
  std::int32_t shadows = 0;
  bool headlightsOnCars = false;
  bool raceTimeStopped = false;  // the game mode's "RaceTimeScale" is 0
  bool shadowBlur = false;
  bool shadowCache = false;
};
std::uint32_t SceneLoadFlags(const SceneLoadOptions& options);

// A shadow-cache setting: how large each map is, how many maps there are,
// and the range (metres from the camera) they cover.
struct ShadowCacheLevel {
  std::int32_t mapSize = 0;
  std::int32_t mapCount = 0;
  float nearDistance = 0.0f;
  float farDistance = 0.0f;
};
struct ShadowCacheSettings {
  std::array<ShadowCacheLevel, 4> levels{};
  std::int32_t sceneMapSize = 0;
};
// The cache's settings for a "Texture Detail" value; false for a value
// outside 0..3 (the cache stays unconfigured).
bool ShadowCacheFor(std::int32_t textureDetail, ShadowCacheSettings& out);

// The anisotropy level for a "Texture Filter" value (0 bilinear, 1
// trilinear, more anisotropic), at most the device's maximum; an anisotropic
// value on a device without anisotropic filtering (maximum below 2) gives
// trilinear.
std::int32_t AnisotropyLevel(std::int32_t textureFilter, float deviceMaximum);
// Gives the device the filter of a "Texture Filter" value as far as it
// filters well, with a trace line when an anisotropic value falls back.
void ApplyTextureFilter(vornGraphicsDevice& device, std::int32_t textureFilter);

}  // namespace vidman
