// HeightTree::BuildOrLoad: the tree of a session's track, from the cache
// when it is current, else prepared from the scene and written to the cache.
#include "app/config.h"
#include "foundation/base/link.h"
#include "foundation/base/precisionguard.h"
#include "foundation/base/trace.h"
#include "foundation/files/pathhelpers.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/heightcache/filemodifiedtime.h"
#include "world/heightcache/hatcacheinputs.h"
#include "world/heightcache/hatcachepath.h"
#include "world/heightcache/hatgroundsource.h"
#include "world/heighttree/hatmaterials.h"
#include "world/heighttree/heighttree.h"

// Gathers the paths and the rebuild setting from the linked objects. When no cache path can be
// formed it stays empty, and the overload below then neither reads nor writes a cache.
void HeightTree::BuildOrLoad(int mode) {
  PlayerFileItems& player = Linked<PlayerFileItems>();
  HatCacheInputs inputs;
  inputs.sceneFilePath = player.sceneFile.value.Text();
  inputs.terrainDataFilePath = Linked<HatMaterials>().GetTerrainDataFilePath();
  inputs.alwaysRebuild = player.alwaysRebuildHAT.value != 0;
  if (std::optional<std::string> path = HatCachePath(config.LogDir, inputs.sceneFilePath)) {
    inputs.cachePath = std::move(*path);
  } else {
    TRACE(1, "No height cache for scene \"%s\": its name leaves the cache folder", inputs.sceneFilePath.c_str());
  }
  BuildOrLoad(mode, inputs, Linked<HatGroundSource>());
}

void HeightTree::BuildOrLoad(int mode, const HatCacheInputs& inputs, HatGroundSource& source) {
  PrecisionGuard precision;
  Destroy();
  InitSplitDirections();
  digest = -1;
  // Collected even when the cache may serve, because ReadCache rejects a file whose digest differs
  // from this one.
  digest = source.CollectScenePolygons();
  groundFound = source.FoundGround();
  loadedFromCache = false;
  if (!inputs.alwaysRebuild && !inputs.cachePath.empty()) {
    const std::int64_t cacheTime = GetFileModifiedTime(inputs.cachePath);
    // Strictly newer: a cache written in the same whole second as an input is rebuilt. A missing
    // input reports kUnknownFileTime, 4294967295, which an ordinary cache time cannot exceed, so
    // that also leads to a rebuild. A missing cache reports the same large value and can get this
    // far, but ReadCache then fails to open it.
    if (cacheTime > GetFileModifiedTime(inputs.sceneFilePath) &&
        cacheTime > GetFileModifiedTime(inputs.terrainDataFilePath)) {
      loadedFromCache = ReadCache(inputs.cachePath) == 0;
      if (!loadedFromCache) Destroy();
    }
  }
  if (loadedFromCache) {
    TRACE(2, "Height tree read from \"%s\"", inputs.cachePath.c_str());
  } else {
    HatGround ground;
    source.PrepareMesh(mode, ground);
    // The prepared ground holds all the tree and the cache take from the
    // mesh: the mesh goes before the tree is built.
    source.FreeMesh();
    ComputeBounds(ground);
    if (inputs.cachePath.empty()) {
      Build(ground);
    } else {
      std::string folder = inputs.cachePath;
      // Cuts a copy, since the full path is still needed for writing.
      PathCutFileName(folder);
      MakePathFolders(folder);
      WriteCache(inputs.cachePath, ground);
    }
    TRACE(2, "Height tree built: %lld polygons", static_cast<long long>(polygonCount_));
  }
  // Needed on both routes, as ReadCache restores the nodes and polygons but does not build the
  // grid.
  BuildGrid();
  // On the cache route this is the first release of the mesh that collecting filled.
  source.FreeMesh();
}
