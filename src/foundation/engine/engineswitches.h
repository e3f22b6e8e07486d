#pragma once
// The engine switches (one set per program) that steer texture handling and
// file lookup, and their setters.
#include <cstdint>

struct EngineSwitches {
  // Cleared during scene-file reading, which restricts file and archive
  // lookup to the secondary search paths and archives.
  bool globalLookup = true;
  bool videoTextureRefresh = true;
  // Whether material textures' two mapping flags are obeyed.
  bool textureFlagOptions = true;
  bool textureCompression = false;
  // Number of halvings (width and height) applied to textures when loaded.
  std::int32_t textureReduction = 0;
  // 0 the picture file's format, 1 a 16-bit format, 2 a 32-bit format.
  std::int32_t textureCreateMode = 0;
  bool pictureLoading = true;
  // Visibility masks of the scene engine: [0] what instances may need to be
  // drawn, [1] what VISGROUPS may ask for to be read.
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
