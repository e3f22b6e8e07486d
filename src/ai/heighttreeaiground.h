#pragma once
// HeightTreeAIGround: the AI's ground from the track's terrain height tree:
// the polygon under a point, its height and normal there, and the dry grip
// of its surface material. The hint is the polygon's index in the tree.
#include "ai/aiground.h"

class HeightTree;

class HeightTreeAIGround : public AIGround {
 public:
  explicit HeightTreeAIGround(const HeightTree& tree) : tree_(tree) {}
  bool Find(GroundQuery& query) override;

 private:
  const HeightTree& tree_;
};
