// How far away a car's meshes stay drawn: the loaded distances times the
// detail scale; while only the body is kept for its shadow, the root's
// meshes other than the shadow mesh are never drawn.
#include <cmath>

#include "engine/instances/instance.h"
#include "engine/meshes/mesh.h"
#include "foundation/base/trace.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

void ScaleDistances(Instance& instance, float ratio) {
  for (const auto& mesh : instance.meshes) {
    mesh->lodIn *= ratio;
    mesh->lodOut *= ratio;
  }
  for (const auto& child : instance.children)
    if (child != nullptr) ScaleDistances(*child, ratio);
}

}  // namespace

void VehicleGraphics::SetDetailScale(float scale) {
  // A zero scale would make the next ratio divide by zero.
  if (!(scale > 0.0f) || !std::isfinite(scale)) {
    TRACE(1, "Car detail scale %g refused", static_cast<double>(scale));
    return;
  }
  const float ratio = scale / detailScale;
  detailScale = scale;
  if (root.instance == nullptr) return;
  for (std::size_t n = 0; n < root.instance->meshes.size(); ++n) {
    Mesh& mesh = *root.instance->meshes[n];
    if (n >= detailPairs.size()) {
      mesh.lodIn *= ratio;
      mesh.lodOut *= ratio;
    } else if (!bodyKeptForShadows || (mesh.flags & Mesh::kShadowObject) != 0) {
      mesh.lodIn = detailPairs[n].lodIn * scale;
      mesh.lodOut = detailPairs[n].lodOut * scale;
    } else {
      mesh.lodIn = 0.0f;
      mesh.lodOut = 0.0f;
    }
  }
  for (const auto& child : root.instance->children)
    if (child != nullptr) ScaleDistances(*child, ratio);
}
