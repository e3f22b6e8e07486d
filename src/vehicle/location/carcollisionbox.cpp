#include "vehicle/location/carcollisionbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/collision/collisionpoints.h"
#include "engine/instances/instance.h"
#include "engine/meshes/faceaxis.h"

namespace {

constexpr std::int32_t kCorners = 8;
constexpr std::size_t kVertexBytes = 64;
constexpr float kMinimumSide = 0.05f;

// Corner c of the box: bit 0 picks the high x, bit 1 y, bit 2 z.
Vector3 Corner(const Vector3& low, const Vector3& high, int c) {
  return {(c & 1) != 0 ? high.x : low.x, (c & 2) != 0 ? high.y : low.y, (c & 4) != 0 ? high.z : low.z};
}

// The six sides: the four corners of each (as a quad) and the outward normal.
struct Side {
  std::array<int, 4> corners;
  Vector3 normal;
};
constexpr std::array<Side, 6> kSides{{
    {{1, 3, 7, 5}, {1, 0, 0}},
    {{0, 2, 6, 4}, {-1, 0, 0}},
    {{2, 3, 7, 6}, {0, 1, 0}},
    {{0, 1, 5, 4}, {0, -1, 0}},
    {{4, 5, 7, 6}, {0, 0, 1}},
    {{0, 1, 3, 2}, {0, 0, -1}},
}};

std::unique_ptr<Mesh> BoxMesh(const Vector3& low, const Vector3& high) {
  auto mesh = std::make_unique<Mesh>();
  mesh->flags = Mesh::kCollTarget;
  mesh->centre = (low + high) * 0.5f;
  mesh->radius = (high - low).Length() * 0.5f;
  for (int c = 0; c < kCorners; ++c) mesh->box[c] = Corner(low, high, c);
  MeshSection section;
  section.vertexCount = kCorners;
  section.vertices.assign(kCorners * kVertexBytes, 0);
  for (int c = 0; c < kCorners; ++c) {
    const Vector3 p = mesh->box[c];
    std::memcpy(section.vertices.data() + static_cast<std::size_t>(c) * kVertexBytes, &p, sizeof p);
  }
  mesh->sections.push_back(std::move(section));
  for (const Side& side : kSides) {
    const std::int32_t plane = static_cast<std::int32_t>(mesh->planes.size());
    const Vector3 onSide = mesh->box[side.corners[0]];
    mesh->planes.push_back({side.normal.x, side.normal.y, side.normal.z, -side.normal.Dot(onSide)});
    for (const std::array<int, 3> tri : {std::array<int, 3>{side.corners[0], side.corners[1], side.corners[2]},
                                         std::array<int, 3>{side.corners[0], side.corners[2], side.corners[3]}}) {
      MeshFace face;
      std::array<int, 3> order = tri;
      const Vector3 a = mesh->box[order[0]];
      Vector3 turn;
      turn.Cross(mesh->box[order[1]] - a, mesh->box[order[2]] - a);
      // The faces wind clockwise seen from outside.
      if (turn.Dot(side.normal) > 0.0f) std::swap(order[1], order[2]);
      face.centre = (a + mesh->box[order[1]] + mesh->box[order[2]]) * (1.0f / 3.0f);
      for (int k = 0; k < 3; ++k) {
        face.indices[k] = static_cast<std::uint16_t>(order[static_cast<std::size_t>(k)]);
        face.radius = std::max(face.radius, (mesh->box[order[static_cast<std::size_t>(k)]] - face.centre).Length());
      }
      face.plane = plane;
      face.axis = FaceAxisCode(side.normal);
      mesh->faces.push_back(face);
    }
  }
  return mesh;
}

}  // namespace

CarCollisionBox::CarCollisionBox() : instance_(std::make_unique<Instance>(nullptr)) {
  instance_->flags |= Instance::kMoveable | Instance::kCollTarget;
  std::strncpy(instance_->name, "CARCOLLISIONBOX", Instance::kNameSize - 1);
}

CarCollisionBox::~CarCollisionBox() = default;

void CarCollisionBox::SetFeelers(const std::array<Vector3, kFeelers>& points) {
  if (built_ && points == points_) return;
  points_ = points;
  built_ = true;
  Vector3 low = points[0];
  Vector3 high = points[0];
  for (const Vector3& p : points) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  for (float Vector3::*axis : {&Vector3::x, &Vector3::y, &Vector3::z}) {
    const float missing = kMinimumSide - (high.*axis - low.*axis);
    if (missing > 0.0f) {
      low.*axis -= missing * 0.5f;
      high.*axis += missing * 0.5f;
    }
  }
  instance_->meshes.clear();
  instance_->meshes.push_back(BoxMesh(low, high));
  instance_->meshes.front()->instance = instance_.get();
  instance_->radius = instance_->meshes.front()->radius + instance_->meshes.front()->centre.Length();
  std::array<float, 8 * kFeelers> segments{};
  for (std::size_t i = 0; i < kFeelers; ++i) {
    float* s = &segments[8 * i];
    s[3] = points[i].x;
    s[4] = points[i].y;
    s[5] = points[i].z;
  }
  SetInstanceCollisionPoints(*instance_, segments.data(), static_cast<std::int32_t>(kFeelers));
  instance_->flags |= Instance::kMatrixDirty | Instance::kMoved;
}

void CarCollisionBox::SetPose(const Vector3& position, const Matrix3& orientation) {
  position_ = position;
  orientation_ = orientation;
  Matrix4& m = instance_->transform.m;
  // Row vectors: row i is the image of the body's axis i.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.m[i][j] = orientation.m[j][i];
    m.m[i][3] = 0.0f;
  }
  m.m[3][0] = position.x;
  m.m[3][1] = position.y;
  m.m[3][2] = position.z;
  m.m[3][3] = 1.0f;
  instance_->transform.position = position;
  instance_->transform.flags &= ~Transform::kIdentity;
  instance_->flags |= Instance::kMatrixDirty | Instance::kMoved;
}

Vector3 CarCollisionBox::FeelerPoint(std::size_t i) const {
  Vector3 world;
  orientation_.Transform(points_[std::min(i, kFeelers - 1)], world);
  return position_ + world;
}
