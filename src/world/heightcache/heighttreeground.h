#pragma once
// HeightTreeGround: the terrain's ground as the height tree gives it: built
// or loaded when a session loads, asked for the material under a point,
// freed when the session ends. The track collision mesh keeps its plain
// answers here.
#include "world/terrain/terrainground.h"

class HeightTree;

class HeightTreeGround : public TerrainGround {
 public:
  explicit HeightTreeGround(HeightTree& tree) : tree_(tree) {}

  void BuildOrLoad() override;
  TerrainMaterial* FindMaterial(const Vector3& point, double maxAbove) override;
  void Free() override;

 private:
  HeightTree& tree_;
};
