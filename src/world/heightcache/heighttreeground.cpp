/*
 * Adapts the height tree and an optional collision mesh, both owned elsewhere, to the terrain's
 * ground interface.
 */
#include "world/heightcache/heighttreeground.h"

#include "world/collisionmesh/trackcollisionmesh.h"
#include "world/heightcache/trackgroundsource.h"
#include "world/heighttree/heighttree.h"

bool HeightTreeGround::BuildOrLoad() {
  tree_.BuildOrLoad(HeightTree::kPrepareSmoothRefine);
  // The answer is whether ground was found, not what the tree's own call returned.
  return tree_.groundFound;
}

TerrainMaterial* HeightTreeGround::FindMaterial(const Vector3& point, double maxAbove) {
  HeightQuery query;
  query.Init(point.x, point.y, point.z, maxAbove, nullptr);
  const HatPolygon* polygon = tree_.FindPolygon(query);
  return polygon != nullptr ? polygon->material : nullptr;
}

void HeightTreeGround::BuildCollisionMesh() {
  const Scene* scene = LoadedTrackScene();
  // Does nothing without a collision mesh or a loaded track scene.
  if (collisionMesh_ != nullptr && scene != nullptr) collisionMesh_->Build(*scene);
}

void HeightTreeGround::Free() {
  if (collisionMesh_ != nullptr) collisionMesh_->Free();
  tree_.Destroy();
}
