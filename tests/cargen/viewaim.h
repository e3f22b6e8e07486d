#pragma once
// Aiming a test's view: from an eye point at a target, upright.
#include <cmath>

#include "engine/views/viewops.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/math/matrix4.h"

// Poses the view at the eye looking at the target, upright: among the
// angles on a fine grid, those that put the target in the middle of the
// picture with the world's up going up it.
inline bool AimView(View& view, const Vector3& eye, const Vector3& target) {
  float best = 1e9f, angles[3] = {};
  for (int pass = 0; pass < 2; ++pass) {
    const float step = pass == 0 ? 0.05f : 0.004f;
    const float from[3] = {angles[0], angles[1], angles[2]};
    const int reach = pass == 0 ? 63 : 13;
    for (int i = -reach; i <= reach; ++i) {
      for (int j = -reach; j <= reach; ++j) {
        const float a = from[0] + step * static_cast<float>(i), b = from[1] + step * static_cast<float>(j);
        SetViewPose(view, -eye.x, -eye.y, -eye.z, a, b, 0.0f);
        UpdateView(view, kUpdatePose);
        Vector3 seen, above;
        Matrix4::TransformPoint(target, seen, view.viewMatrix);
        Matrix4::TransformPoint(target + Vector3{0.0f, 1.0f, 0.0f}, above, view.viewMatrix);
        if (seen.z <= 0.0f || above.y <= seen.y) continue;
        const float error = std::hypot(seen.x / seen.z, seen.y / seen.z) + std::fabs(above.x - seen.x);
        if (error < best) best = error, angles[0] = a, angles[1] = b;
      }
    }
  }
  SetViewPose(view, -eye.x, -eye.y, -eye.z, angles[0], angles[1], 0.0f);
  UpdateView(view, kUpdatePose);
  return best < 0.01f;
}
