/*
 * Collects the eye positions of a scene's views whose names begin with TVCAM, those of the main
 * list before those of the second.
 */
#include "camera/tvspots.h"

#include <cmath>
#include <memory>

#include "foundation/base/trace.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/text/textutil.h"

namespace {

constexpr char kPrefix[] = "TVCAM";

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Collect(const std::vector<std::unique_ptr<View>>& views, std::vector<Vector3>& spots) {
  for (const std::unique_ptr<View>& view : views) {
    // StrIStr finds the prefix anywhere in the name, so only a match at its very start counts.
    if (view == nullptr || StrIStr(view->name, kPrefix) != view->name) continue;
    const Vector3& eye = view->eye;
    // A view exactly at the origin is taken as never placed.
    if (!Finite(eye) || (eye.x == 0.0f && eye.y == 0.0f && eye.z == 0.0f)) {
      TRACE(1, "Camera: %s has no usable position; the spot is skipped", view->name);
      continue;
    }
    spots.push_back(eye);
  }
}

}  // namespace

std::vector<Vector3> FindTvSpots(const Scene& scene) {
  std::vector<Vector3> spots;
  Collect(scene.views, spots);
  Collect(scene.secondViews, spots);
  return spots;
}
