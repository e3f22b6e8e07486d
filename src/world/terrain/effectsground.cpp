/*
 * Asks the height tree for the ground below a point, allowing for ground slightly above it.
 */
#include "world/terrain/effectsground.h"

#include "foundation/base/link.h"
#include "world/heighttree/heighttree.h"

namespace {

constexpr double kMaxAbove = 0.25;

}  // namespace

bool EffectsGroundUnder(const Vector3& point, const HatPolygon* hint, float& height, Vector3& normal) {
  HeightQuery query;
  query.Init(point.x, point.y, point.z, kMaxAbove, hint);
  normal = {0.0f, 1.0f, 0.0f};
  // A separate result keeps the normal upright when the search finds nothing.
  Vector3 found;
  if (Linked<HeightTree>().GetHeight(query, found) == nullptr) return false;
  normal = found;
  height = static_cast<float>(query.resultHeight);
  return true;
}
