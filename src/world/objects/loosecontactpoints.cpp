// The contact points of loose bodies: sampled from the mesh for most kinds,
// on the rims for wheels.
#include <algorithm>
#include <cmath>

#include "engine/collision/collisionpoints.h"
#include "engine/instances/instance.h"
#include "engine/meshes/meshops.h"
#include "world/objects/instancebox.h"
#include "world/objects/loosewheelbody.h"

namespace {

// With the centre as point 0 these fill the nine places of kMaxPoints.
constexpr std::int32_t kSampledPoints = 8;

Mesh* MeshWithMostVertices(Instance& instance) {
  Mesh* best = nullptr;
  // Starting below zero lets even a mesh without vertices be chosen; on a tie the first mesh
  // stays. The result is null only without meshes.
  std::int32_t most = -1;
  for (const std::unique_ptr<Mesh>& mesh : instance.meshes) {
    const std::int32_t count = GetMeshVertexTotal(*mesh);
    if (count > most) {
      most = count;
      best = mesh.get();
    }
  }
  return best;
}

}  // namespace

const LooseCallbacks kWheelCallbacks{&LooseWheelBody::BuildContactPoints, &LooseBody::AlwaysPark,
                                     &LooseWheelBody::UpdateRimPoints};

void LooseBody::BuildContactPoints(LooseBody& self) {
  if (self.instance == nullptr) return;
  // Mass and spring must be set before this runs, as both shape the skin. Mass 10.24 and spring
  // 256 give 0.04 * 1.414 + 0.015, about 0.072.
  const float skin = static_cast<float>(self.body.mass / self.spring * 1.4142135623730951 + 0.015);
  std::vector<Vector3> vertices;
  if (Mesh* mesh = MeshWithMostVertices(*self.instance)) {
    vertices.resize(static_cast<std::size_t>(GetMeshVertexTotal(*mesh)));
    for (std::size_t n = 0; n < vertices.size(); ++n)
      GetMeshVertexPosition(*mesh, static_cast<std::int32_t>(n), &vertices[n].x, &vertices[n].y, &vertices[n].z);
  }
  // Farthest-point sampling: the vertex farthest from the origin first, then
  // each time the vertex farthest from every point chosen so far.
  std::vector<float> nearest(vertices.size());
  for (std::size_t n = 0; n < vertices.size(); ++n) nearest[n] = vertices[n].LengthSquared();
  const auto chosenCount = static_cast<std::int32_t>(std::min<std::size_t>(vertices.size(), kSampledPoints));
  std::array<Vector3, kMaxPoints> chosen{};
  for (std::int32_t c = 0; c < chosenCount; ++c) {
    std::size_t best = 0;
    for (std::size_t n = 1; n < vertices.size(); ++n)
      if (nearest[n] > nearest[best]) best = n;
    chosen[static_cast<std::size_t>(c)] = vertices[best];
    // A chosen vertex drops to distance 0, so it is picked again only when no vertex lies away
    // from the chosen ones.
    for (std::size_t n = 0; n < vertices.size(); ++n)
      nearest[n] = std::min(nearest[n], (vertices[n] - vertices[best]).LengthSquared());
  }
  self.radius = 0.0f;
  for (std::int32_t c = 0; c < chosenCount; ++c) {
    Vector3& p = chosen[static_cast<std::size_t>(c)];
    const float length = p.Length();
    // A vertex at the origin has no direction to be pushed out along and stays there.
    if (!(length > 0.0f)) continue;
    p *= (length + skin) / length;
    self.radius = std::max(self.radius, length + skin);
  }
  // Slot 0 is reserved for the centre, so the first sample moves to the end: with eight samples,
  // to index 8. Without vertices the centre is the only point.
  if (chosenCount > 0) chosen[static_cast<std::size_t>(chosenCount)] = chosen[0];
  chosen[0] = {};
  self.points = chosen;
  self.pointCount = chosenCount + 1;
  self.SetPointsOnInstance();
}

void LooseWheelBody::BuildContactPoints(LooseBody& self) {
  // The cast is unchecked: kWheelCallbacks may only be given to a LooseWheelBody.
  auto& wheel = static_cast<LooseWheelBody&>(self);
  if (wheel.instance == nullptr) return;
  const double skin = wheel.body.mass / wheel.spring;
  const InstanceBox box = InstanceBoundingBox(*wheel.instance);
  const Vector3 size = box.Empty() ? Vector3{} : box.Size();
  // The axle runs along x, so the box's x size is the width and the larger of the other two the
  // diameter.
  wheel.halfWidth = size.x / 2.0 + skin;
  wheel.rimRadius = std::max(size.z, size.y) / 2.0 + skin;
  wheel.pointCount = kMaxPoints;
  // Reaches the rim's edge from the centre: 0.4 and 0.3 give 0.5.
  wheel.radius = static_cast<float>(std::sqrt(wheel.rimRadius * wheel.rimRadius + wheel.halfWidth * wheel.halfWidth));
  wheel.points = {};
  wheel.SetPointsOnInstance();
}

void LooseWheelBody::UpdateRimPoints(LooseBody& self) {
  auto& wheel = static_cast<LooseWheelBody&>(self);
  const Matrix3d& r = wheel.body.orientation;
  // Picks the side of the wheel that faces down: when the body's x axis points upward, that is the
  // negative side.
  const double d = r.m10 > 0.0 ? -wheel.halfWidth : wheel.halfWidth;
  double l = -r.m11;
  double h = -r.m12;
  const double length = std::sqrt(l * l + h * h);
  // (l, h) points downward within the wheel's plane, stretched to the rim. A wheel lying flat has
  // no lowest direction, so a fixed one is used.
  if (length > 0.0) {
    l *= wheel.rimRadius / length;
    h *= wheel.rimRadius / length;
  } else {
    l = wheel.rimRadius;
    h = 0.0;
  }
  // Quarter turns from the lowest point: four on the lower rim, the middle of that side, then
  // three on the upper rim, whose topmost point is left out.
  const double rim[8][3] = {{d, l, h},  {d, h, -l},  {d, -l, -h},  {d, -h, l},
                            {d, 0, 0},  {-d, l, h},  {-d, h, -l},  {-d, -h, l}};
  for (std::size_t i = 0; i < 8; ++i)
    wheel.points[i + 1] = {static_cast<float>(rim[i][0]), static_cast<float>(rim[i][1]), static_cast<float>(rim[i][2])};
  if (wheel.instance == nullptr || !wheel.instance->collision) return;
  // Starts at 1 to keep the swept segment that AddObjectContact has just put on point 0.
  for (std::int32_t i = 1; i < wheel.pointCount; ++i) {
    const Vector3& p = wheel.points[static_cast<std::size_t>(i)];
    const float segment[6] = {0.0f, 0.0f, 0.0f, p.x, p.y, p.z};
    SetInstanceCollisionPoint(*wheel.instance, segment, i);
  }
}
