/*
 * Looks a point up on the linked height tree with a fresh height query for each call.
 */
#include "racecontrol/pitarea/groundbelow.h"

#include "app/heightquery.h"
#include "foundation/base/link.h"
#include "world/heighttree/heighttree.h"

namespace {

constexpr double kProbeAbove = 8.0;

}  // namespace

std::optional<float> GroundBelow(const Vector3& point) {
  HeightQuery query;
  // The probe starts 8 above the point, so a point at y = 2 is looked up from y = 10.
  query.Init(point.x, point.y + kProbeAbove, point.z, 0.0, nullptr);
  if (Linked<HeightTree>().FindPolygon(query) == nullptr) return std::nullopt;
  return static_cast<float>(query.resultHeight);
}
