#pragma once
// The ground the terrain's materials are laid on: the height tree and the
// track collision mesh, built when a session loads and freed when it ends.
// Reached by Linked<TerrainGround>(); the plain form has no ground, so a
// program without them still reads its terrain data.
#include "foundation/math/vector3.h"

class TerrainMaterial;

class TerrainGround {
 public:
  virtual ~TerrainGround() = default;
  // Builds the height tree from the scene or loads it from its cache; false
  // when the scene has no ground to race on.
  virtual bool BuildOrLoad() { return true; }
  // Builds the track collision mesh from the scene.
  virtual void BuildCollisionMesh() {}
  // The material of the ground found under point (at most maxAbove above
  // it); null when there is none.
  virtual TerrainMaterial* FindMaterial(const Vector3& /*point*/, double /*maxAbove*/) { return nullptr; }
  // Frees the collision mesh and the height tree.
  virtual void Free() {}
};
