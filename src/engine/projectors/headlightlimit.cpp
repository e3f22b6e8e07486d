/*
 * Ranks the enabled headlights of both projector lists by squared distance from the viewed car and
 * marks those ranked past the scene's limit. The ranking lives in a vector kept by the scene and
 * is rebuilt from scratch at each call.
 */
#include "engine/projectors/headlightlimit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/projectors/projector.h"
#include "foundation/engine/scenerecords.h"

namespace {

bool IsHeadlight(const Projector& projector) {
  return projector.attachedInstance != nullptr && std::strcmp(projector.name, kHeadlightProjectorName) == 0;
}

Vector3 PositionOf(const Instance& instance) {
  Vector3 p;
  GetInstancePosition(instance, &p.x, &p.y, &p.z);
  return p;
}

}  // namespace

void LimitHeadlights(Scene& scene) {
  std::vector<HeadlightRank>& lit = scene.headlightRanks;
  lit.clear();
  const Instance* viewed = scene.viewedCarInstance;
  const Vector3 centre = viewed != nullptr ? PositionOf(*viewed) : Vector3{};
  for (std::vector<ProjectorInstance*>* list : {&scene.firstProjectors, &scene.projectors}) {
    for (ProjectorInstance* entry : *list) {
      auto* projector = static_cast<Projector*>(entry);
      // Cleared before the filter, so a projector that has since been switched off or renamed
      // doesn't keep an old mark.
      projector->beyondHeadlightLimit = false;
      if (!IsHeadlight(*projector) || (projector->flags & Projector::kEnabled) == 0) continue;
      // The viewed car's own lights come first; a car whose place is no
      // number comes last.
      float key = 0.0f;
      if (projector->attachedInstance == viewed) {
        // Squared distances are never negative, so -1 sorts ahead of them. Without a viewed car
        // each key stays 0 and list order decides.
        key = -1.0f;
      } else if (viewed != nullptr) {
        key = (PositionOf(*projector->attachedInstance) - centre).LengthSquared();
        // A NaN key would compare false both ways and break the ordering nth_element relies on.
        if (std::isnan(key)) key = std::numeric_limits<float>::infinity();
      }
      lit.push_back({key, static_cast<std::int32_t>(lit.size()), entry});
    }
  }
  // A negative limit counts as 0, which marks every ranked light.
  const std::size_t limit = static_cast<std::size_t>(std::max(scene.maxHeadlights, 0));
  if (lit.size() <= limit) return;
  // Only which lights fall beyond the limit matters: the list's own order
  // settles equal keys, so no sort (and no sorting buffer) is needed.
  const auto before = [](const HeadlightRank& a, const HeadlightRank& b) {
    return a.key < b.key || (a.key == b.key && a.order < b.order);
  };
  // With limit 2 and keys -1, 25, 4, 9 the first two places get -1 and 4, in whatever order, and
  // the lights at 25 and 9 are marked.
  std::nth_element(lit.begin(), lit.begin() + static_cast<std::ptrdiff_t>(limit), lit.end(), before);
  for (std::size_t n = limit; n < lit.size(); ++n) static_cast<Projector*>(lit[n].projector)->beyondHeadlightLimit = true;
}
