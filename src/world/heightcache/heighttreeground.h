#pragma once
// HeightTreeGround: the terrain's ground as the height tree gives it: built
// or loaded when a session loads, asked for the material under a point,
// freed when the session ends; with it the track collision mesh, when one is
// given, built from the loaded track scene on request.
#include "world/terrain/terrainground.h"

class HeightTree;
class TrackCollisionMesh;

class HeightTreeGround : public TerrainGround {
 public:
  explicit HeightTreeGround(HeightTree& tree, TrackCollisionMesh* collisionMesh = nullptr)
      : tree_(tree), collisionMesh_(collisionMesh) {}

  bool BuildOrLoad() override;
  void BuildCollisionMesh() override;
  TerrainMaterial* FindMaterial(const Vector3& point, double maxAbove) override;
  void Free() override;

 private:
  HeightTree& tree_;
  TrackCollisionMesh* collisionMesh_;
};
