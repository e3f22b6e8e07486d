#pragma once
// HatGroundSource: where the height tree gets its ground: the faces of the
// loaded track scene, gathered and then prepared (smoothed and refined).
// Reached through Linked<HatGroundSource>(); the ground mesh preparation
// registers the real one. The plain form has no scene: no digest, no ground.
#include <cstdint>

#include "world/heighttree/hatground.h"

class HatGroundSource {
 public:
  virtual ~HatGroundSource() = default;
  // Gathers the ground of the loaded track scene and returns its geometry
  // digest; -1 when no track scene is loaded (nothing is gathered).
  virtual std::int32_t CollectScenePolygons() { return -1; }
  // Whether the last collection found ground faces (a scene without any
  // gets a 1 cm placeholder triangle, which no car can race on).
  virtual bool FoundGround() const { return false; }
  // Prepares what was gathered (mode: 1 smooth, 2 smooth and refine, other:
  // neither) and hands it over: corner vertices in the order the cache file
  // numbers them, triangles in the mesh's order.
  virtual void PrepareMesh(int /*mode*/, HatGround& /*ground*/) {}
  // Frees what was gathered.
  virtual void FreeMesh() {}
};
