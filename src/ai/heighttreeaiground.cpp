/*
 * Answers a ground query from the height tree, turning the hint index into a polygon pointer for
 * the search and the polygon found back into an index. A miss leaves the query untouched.
 */
#include "ai/heighttreeaiground.h"

#include "world/heighttree/heighttree.h"
#include "world/terrain/terrainmaterial.h"

bool HeightTreeAIGround::Find(GroundQuery& query) {
  const std::span<const HatPolygon> polygons = tree_.Polygons();
  // A negative or too large index means searching without a hint.
  const HatPolygon* hint = query.hint >= 0 && static_cast<std::size_t>(query.hint) < polygons.size()
                               ? &polygons[static_cast<std::size_t>(query.hint)]
                               : nullptr;
  HeightQuery ask;
  ask.Init(query.point.x, query.point.y, query.point.z, query.searchOffset, hint);
  ask.best = query.limit;
  Vector3 normal;
  const HatPolygon* polygon = tree_.GetHeight(ask, normal);
  if (polygon == nullptr) return false;
  query.height = static_cast<float>(ask.resultHeight);
  query.normal = normal;
  // A polygon whose material index named nothing keeps full grip.
  query.grip = polygon->material != nullptr ? polygon->material->dryGrip : 1.0f;
  // The subtraction needs the found polygon to lie in the array that Polygons returned.
  query.hint = static_cast<std::int32_t>(polygon - polygons.data());
  return true;
}
