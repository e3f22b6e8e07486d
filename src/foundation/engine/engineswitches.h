#pragma once
// The engine switches (one set per program) that steer texture handling and
// file lookup, and their setters.
#include <cstdint>

struct EngineSwitches {
  // Off while a scene file is read: file lookup and archive opening then use
  // only the second search-path list and the second archive list.
  bool globalLookup = true;
  bool videoTextureRefresh = true;
  // Honour the two per-texture mapping flags of material textures.
  bool textureFlagOptions = true;
  bool textureCompression = false;
  // How many times a texture is halved in both directions on load.
  std::int32_t textureReduction = 0;
  // 0 the picture file's format, 1 a 16-bit format, 2 a 32-bit format.
  std::int32_t textureCreateMode = 0;
  bool pictureLoading = true;
  // Group masks of the scene engine's visibility groups.
  std::uint32_t visibilityMasks[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};

  // The engine start-up's values for every switch but the global lookup.
  void ResetForStart();
};

extern constinit EngineSwitches engineSwitches;

void SetGlobalLookup(bool on);
void SetVideoTextureRefresh(bool on);
void SetTextureFlagOptions(bool on);
void SetTextureCompression(bool on);
void SetTextureReduction(std::int32_t halvings);
void SetTextureCreateMode(std::int32_t mode);
