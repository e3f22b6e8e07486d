/*
 * Finds the box around an instance's mesh vertices by starting from a reversed box and widening it
 * vertex by vertex.
 */
#include "world/objects/instancebox.h"

#include <algorithm>
#include <limits>

#include "engine/instances/instance.h"
#include "engine/meshes/meshops.h"

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

}  // namespace

void AddInstanceToBox(Instance& instance, InstanceBox& box) {
  for (const std::unique_ptr<Mesh>& mesh : instance.meshes) {
    const std::int32_t count = GetMeshVertexTotal(*mesh);
    for (std::int32_t n = 0; n < count; ++n) {
      Vector3 p;
      GetMeshVertexPosition(*mesh, n, &p.x, &p.y, &p.z);
      box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
      box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
  }
}

InstanceBox InstanceBoundingBox(Instance& instance) {
  // Min starts at the largest float and max at its negative, so the first vertex sets both.
  // Without a vertex the box stays reversed and Empty() returns true.
  InstanceBox box{{kLargest, kLargest, kLargest}, {-kLargest, -kLargest, -kLargest}};
  AddInstanceToBox(instance, box);
  return box;
}
