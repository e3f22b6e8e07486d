/*
 * Fills an instance's light list in one pass over the omni lights: inactive and out-of-reach
 * lights are skipped, the rest go into a fixed table with a sort key, and the table is sorted only
 * when it holds more than the limit. The instance gets plain pointers, which stay valid only as
 * long as the lights do.
 */
#include "engine/lights/meshlights.h"

#include <algorithm>
#include <array>

#include "engine/instances/instance.h"
#include "engine/meshes/meshops.h"

namespace {

// A moveable light ranks behind every static one.
constexpr float kMoveablePenalty = 1000000.0f;

struct Candidate {
  float key;
  std::int32_t order;  // place in the list: equal keys keep list order
  Light* light;
};

}  // namespace

void ChooseMeshLights(Scene& scene, const View* /*view*/, Instance& instance, Mesh& mesh,
                      const OwnedList<Light>& omniLights) {
  instance.lightCount = 0;
  Vector3 centre;
  GetMeshWorldCentre(mesh, &centre.x, &centre.y, &centre.z);
  std::array<Candidate, kMaxLightCandidates> candidates;
  std::int32_t count = 0;
  std::int32_t order = 0;
  for (const std::unique_ptr<Light>& entry : omniLights) {
    Light& light = *entry;
    ++order;
    if ((light.flags & Light::kActive) == 0) continue;
    const float d2 = (light.worldPosition - centre).LengthSquared();
    const float reach = light.range + mesh.radius;
    // Squares are compared to spare a root: range 10 and radius 2 reach 12, so a squared distance
    // of 144 is kept and 145 is not.
    if (reach * reach < d2) continue;
    if (count == kMaxLightCandidates) break;  // the table is full: the rest are dropped
    const float key = (light.flags & Light::kMoveable) != 0 ? d2 + kMoveablePenalty : d2;
    candidates[static_cast<std::size_t>(count++)] = {key, order, &light};
  }
  const std::int32_t limit = std::clamp(scene.maxInstanceLights, 0, Instance::kMaxLights);
  // With 5 candidates and a limit of 4, the four smallest keys move to the front; with 4 or fewer,
  // list order stands.
  if (count > limit) {
    std::partial_sort(candidates.begin(), candidates.begin() + limit, candidates.begin() + count,
                      [](const Candidate& a, const Candidate& b) {
                        return a.key < b.key || (a.key == b.key && a.order < b.order);
                      });
    count = limit;
  }
  for (std::int32_t i = 0; i < count; ++i) instance.lights[i] = candidates[static_cast<std::size_t>(i)].light;
  instance.lightCount = count;
}
