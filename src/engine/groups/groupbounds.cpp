/*
 * Fits a group's box, sphere and planes in three walks over the same vertices. The first gathers
 * sums for the covariance, whose eigenvectors become the box axes; the second finds the extent
 * along those axes; the third measures the radius from the finished box centre. The planes come
 * last, from the corners. Each walk needs the result of the one before, so their order is fixed.
 */
#include "engine/groups/groupbounds.h"

#include <algorithm>
#include <cmath>

#include "engine/instances/instance.h"
#include "engine/meshes/meshops.h"
#include "foundation/math/matrix4.h"
#include "foundation/math/symmetriceigen3.h"

namespace {

constexpr float kFar = 999999995904.0f;

// Calls take(world position) for every vertex of every mesh of the group's
// instances; a moveable instance's vertices go through its world matrix.
template <class Take>
void ForEachVertex(const SceneGroup& group, Take&& take) {
  for (Instance* instance : group.instances) {
    const bool moveable = (instance->flags & Instance::kMoveable) != 0;
    for (auto& mesh : instance->meshes) {
      const std::int32_t total = GetMeshVertexTotal(*mesh);
      for (std::int32_t n = 0; n < total; ++n) {
        Vector3 p;
        GetMeshVertexPosition(*mesh, n, &p.x, &p.y, &p.z);
        // Other instances' vertices are taken as world positions already, so moving them through
        // the matrix too would place them twice.
        if (moveable) Matrix4::TransformPoint(p, p, instance->worldMatrix.m);
        take(p);
      }
    }
  }
}

// The eigenvectors of the covariance as the rows of the box frame, turned
// right-handed. False when the group has no vertices.
bool BoxAxes(const SceneGroup& group, Vector3 (&axes)[3]) {
  double count = 0.0;
  double sum[3] = {};
  double products[3][3] = {};
  ForEachVertex(group, [&](const Vector3& p) {
    const double v[3] = {p.x, p.y, p.z};
    count += 1.0;
    for (int a = 0; a < 3; ++a) {
      sum[a] += v[a];
      // Only the upper half is summed, as the matrix is symmetric; the lower half is mirrored when
      // the covariance is formed.
      for (int b = a; b < 3; ++b) products[a][b] += v[a] * v[b];
    }
  });
  if (count == 0.0) return false;
  double covariance[3][3];
  // Mean of the products less product of the means: x values 1 and 3 give 10 / 2 - 2 * 2 = 1.
  for (int a = 0; a < 3; ++a)
    for (int b = a; b < 3; ++b)
      covariance[a][b] = covariance[b][a] = products[a][b] / count - (sum[a] / count) * (sum[b] / count);
  double values[3];
  double vectors[3][3];
  SymmetricEigen3(covariance, values, vectors);
  // Eigenvector k is column k of the result, so it is gathered from the three rows.
  for (int k = 0; k < 3; ++k)
    axes[k] = {static_cast<float>(vectors[0][k]), static_cast<float>(vectors[1][k]), static_cast<float>(vectors[2][k])};
  Vector3 third;
  third.Cross(axes[0], axes[1]);
  // An eigenvector's sign is arbitrary. A left-handed frame would mirror the corners and turn
  // every face normal out of the box.
  if (third.Dot(axes[2]) < 0.0f) axes[2] = axes[2] * -1.0f;
  return true;
}

Vector3 ToWorld(const Vector3 (&axes)[3], float x, float y, float z) { return axes[0] * x + axes[1] * y + axes[2] * z; }

void MakeEmpty(SceneGroup& group) {
  group.radius = 0.0f;
  group.centre = {};
  std::fill(std::begin(group.corners), std::end(group.corners), Vector3{});
  // With a zero normal and d = -1 the plane equation gives -1 everywhere, so no point passes the
  // inside test.
  std::fill(std::begin(group.planes), std::end(group.planes), Plane{0.0f, 0.0f, 0.0f, -1.0f});
}

}  // namespace

void BuildGroupBounds(SceneGroup& group) {
  Vector3 axes[3];
  if (!BoxAxes(group, axes)) {
    MakeEmpty(group);
    return;
  }
  // The extents start inverted so that the first vertex replaces both.
  Vector3 low{kFar, kFar, kFar};
  Vector3 high{-kFar, -kFar, -kFar};
  ForEachVertex(group, [&](const Vector3& p) {
    const Vector3 local{p.Dot(axes[0]), p.Dot(axes[1]), p.Dot(axes[2])};
    low = {std::min(low.x, local.x), std::min(low.y, local.y), std::min(low.z, local.z)};
    high = {std::max(high.x, local.x), std::max(high.y, local.y), std::max(high.z, local.z)};
  });
  // Corners 0 to 3 go round the low-y face, and corner k + 4 lies above corner k; the face table
  // below relies on this order.
  const float xs[8] = {high.x, high.x, low.x, low.x, high.x, high.x, low.x, low.x};
  const float ys[8] = {low.y, low.y, low.y, low.y, high.y, high.y, high.y, high.y};
  const float zs[8] = {low.z, high.z, high.z, low.z, low.z, high.z, high.z, low.z};
  for (int k = 0; k < 8; ++k) group.corners[k] = ToWorld(axes, xs[k], ys[k], zs[k]);
  group.centre = ToWorld(axes, (low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
  float largest = 0.0f;
  ForEachVertex(group, [&](const Vector3& p) { largest = std::max(largest, (p - group.centre).LengthSquared()); });
  group.radius = std::sqrt(largest);
  // The winding makes each cross product point inwards: face 0, 1, 5 is the high-x side, where
  // edges along +z and +y give -x.
  static constexpr int kFaces[6][3] = {{0, 1, 5}, {1, 2, 6}, {2, 3, 7}, {3, 0, 4}, {7, 4, 5}, {2, 1, 0}};
  for (int f = 0; f < 6; ++f) {
    const Vector3& a = group.corners[kFaces[f][0]];
    const Vector3& b = group.corners[kFaces[f][1]];
    const Vector3& c = group.corners[kFaces[f][2]];
    Vector3 n;
    n.Cross(b - a, c - b);
    n.NormaliseSafe();
    // This d makes the plane equation 0 on the face and positive inside.
    group.planes[f] = {n.x, n.y, n.z, -n.Dot(a)};
  }
}
