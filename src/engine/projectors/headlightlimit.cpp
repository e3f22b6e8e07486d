#include "engine/projectors/headlightlimit.h"

#include <algorithm>
#include <cstring>
#include <utility>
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
  std::vector<std::pair<float, Projector*>> lit;
  const Instance* viewed = scene.viewedCarInstance;
  const Vector3 centre = viewed != nullptr ? PositionOf(*viewed) : Vector3{};
  for (std::vector<ProjectorInstance*>* list : {&scene.firstProjectors, &scene.projectors}) {
    for (ProjectorInstance* entry : *list) {
      auto* projector = static_cast<Projector*>(entry);
      projector->beyondHeadlightLimit = false;
      if (!IsHeadlight(*projector) || (projector->flags & Projector::kEnabled) == 0) continue;
      // The viewed car's own lights come first.
      float key = 0.0f;
      if (projector->attachedInstance == viewed) {
        key = -1.0f;
      } else if (viewed != nullptr) {
        key = (PositionOf(*projector->attachedInstance) - centre).LengthSquared();
      }
      lit.emplace_back(key, projector);
    }
  }
  const std::size_t limit = static_cast<std::size_t>(std::max(scene.maxHeadlights, 0));
  if (lit.size() <= limit) return;
  std::stable_sort(lit.begin(), lit.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t n = limit; n < lit.size(); ++n) lit[n].second->beyondHeadlightLimit = true;
}
