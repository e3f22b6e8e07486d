/*
 * Projects a world point to a clamped pixel position with its distance from the camera, and
 * optionally gives two world points for a label box. ProjectToView tests the distance, moves the
 * point into view coordinates, tests the depth, and only then lets ProjectViewPoint divide by it.
 * The corners are built in view space at the same depth and carried back to the world.
 */
#include "foundation/math/projecttoview.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/matrix4.h"

namespace {

struct Focal {
  float x;
  float y;
};

Focal FocalLengths(const View& view) {
  // Pixels per unit of x / z: a width of 800 with a horizontal field of pi / 2 gives 400 / tan(pi
  // / 4) = 400.
  return {(static_cast<float>(view.width) * 0.5f) / std::tan(view.fovHorizontal * 0.5f),
          (static_cast<float>(view.height) * 0.5f) / std::tan(view.fovVertical * 0.5f)};
}

// View coordinates back to world ones: the transposed rotation, then the
// camera position.
Vector3 ViewToWorld(const Matrix4& m, const Vector3& camera, const Vector3& v) {
  // The transpose undoes the block only while that is a pure rotation; a scale in it would not
  // cancel.
  return {v.x * m.m[0][0] + v.y * m.m[0][1] + v.z * m.m[0][2] + camera.x,
          v.x * m.m[1][0] + v.y * m.m[1][1] + v.z * m.m[1][2] + camera.y,
          v.x * m.m[2][0] + v.y * m.m[2][1] + v.z * m.m[2][2] + camera.z};
}

}  // namespace

void ProjectViewPoint(const View& view, const Vector3& viewPoint, float& pixelX, float& pixelY) {
  const Focal focal = FocalLengths(view);
  const float x = view.centreX + focal.x * viewPoint.x / viewPoint.z;
  const float y = view.centreY - focal.y * viewPoint.y / viewPoint.z;
  pixelX = std::clamp(x, static_cast<float>(view.left), static_cast<float>(view.left + view.width));
  pixelY = std::clamp(y, static_cast<float>(view.top), static_cast<float>(view.top + view.height));
}

bool ProjectToView(const View& view, const Transform& frame, const Vector3& point, Vector3& screen, float& distance,
                   float maxDistance, float labelHeight, Vector3* cornerA, Vector3* cornerB) {
  const Vector3 camera = -frame.position;
  const float away = (point - camera).Length();
  if (away > maxDistance) return false;
  Vector3 viewPoint;
  Matrix4::TransformPoint(point, viewPoint, frame.m);
  // The negated test also rejects a NaN depth.
  if (!(viewPoint.z > 0.0f)) return false;

  float pixelX = 0.0f;
  float pixelY = 0.0f;
  ProjectViewPoint(view, viewPoint, pixelX, pixelY);
  screen = {pixelX, pixelY, 0.0f};
  distance = away;

  if (cornerA != nullptr && cornerB != nullptr) {
    const Focal focal = FocalLengths(view);
    const float z = viewPoint.z;
    const float bottom = static_cast<float>(view.top + view.height);
    const float y = (bottom - labelHeight - view.centreY) * z / focal.y;
    // pixelX is already clamped, so a point beyond the side of the view keeps its box at the edge.
    const Vector3 a{(pixelX - 1.75f - view.centreX) * z / focal.x, y, z};
    const Vector3 b{(pixelX + 2.25f - view.centreX) * z / focal.x, y, z};
    *cornerA = ViewToWorld(frame.m, camera, a);
    *cornerB = ViewToWorld(frame.m, camera, b);
  }
  return true;
}
