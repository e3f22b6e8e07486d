#pragma once
// HeightTreeCarStateWorld: the terrain answers of the car-state
// interpolation, from the height tree. The other questions keep their plain
// answers until their subsystems answer them.
#include "app/carstateworld.h"

class HeightTree;

class HeightTreeCarStateWorld : public CarStateWorld {
 public:
  explicit HeightTreeCarStateWorld(const HeightTree& tree) : tree_(tree) {}

  bool FindPolygon(HeightQuery& query) override;
  bool GetHeight(HeightQuery& query, Vector3& normal) override;
  void PrefetchGround(const HatPolygon* hint) override;

 private:
  const HeightTree& tree_;
};
