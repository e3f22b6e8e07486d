#pragma once
// HatCacheInputs: where the height cache lies and what decides whether it is
// current.
#include <string>

struct HatCacheInputs {
  // The cache file; empty when no cache can be kept (the tree is still built).
  std::string cachePath;
  // The cache is read only when it is newer than both of these files.
  std::string sceneFilePath;
  std::string terrainDataFilePath;
  // The player setting "Always Rebuild HAT": never read the cache.
  bool alwaysRebuild = false;
};
