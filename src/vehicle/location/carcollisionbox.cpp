/*
 * Builds and moves the collision instance that stands for a car. SetBody records the source
 * instance and offset and marks the mesh stale; SetFeelers makes the mesh, from the source's
 * collision-target meshes or, failing those, as a box round the feeler points. A new body
 * therefore takes effect at the next SetFeelers call. SetPose writes position and orientation into
 * the instance's transform, and FeelerPoint applies the same pose to give a feeler in world space.
 */
#include "vehicle/location/carcollisionbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/collision/collisionpoints.h"
#include "engine/instances/instance.h"
#include "engine/meshes/faceaxis.h"

namespace {

constexpr std::int32_t kCorners = 8;
// Stride of one vertex in a section's byte buffer; TargetMesh fills the leading position and
// leaves the rest zero.
constexpr std::size_t kVertexBytes = 64;
// Keeps the box from collapsing to a plane when the feelers lie level on an axis.
constexpr float kMinimumSide = 0.05f;

// Corner c of the box: bit 0 picks the high x, bit 1 y, bit 2 z.
Vector3 Corner(const Vector3& low, const Vector3& high, int c) {
  // For example c = 5 (binary 101) gives high x, low y, high z.
  return {(c & 1) != 0 ? high.x : low.x, (c & 2) != 0 ? high.y : low.y, (c & 4) != 0 ? high.z : low.z};
}

// The six sides: the four corners of each (as a quad) and the outward normal.
struct Side {
  // Listed in order round the side, so that 0, 1, 2 and 0, 2, 3 split it into two triangles. The
  // direction round does not matter, as TargetMesh sets the winding from the normal.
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

// A face of a target mesh: its corners (indices into the points) and its
// outward normal.
struct TargetFace {
  std::array<std::int32_t, 3> corners;
  Vector3 normal;
};

// A collision-target mesh over the points and faces: one section of
// positions, each face wound clockwise seen from outside on its own plane.
std::unique_ptr<Mesh> TargetMesh(const std::vector<Vector3>& points, const std::vector<TargetFace>& faces) {
  auto mesh = std::make_unique<Mesh>();
  mesh->flags = Mesh::kCollTarget;
  // Needs at least one point. SourceBody ensures this by returning early without faces, since a
  // kept face has points.
  Vector3 low = points.front();
  Vector3 high = points.front();
  for (const Vector3& p : points) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  mesh->centre = (low + high) * 0.5f;
  // Measured from the box centre, not the origin; SetFeelers allows for the difference.
  for (const Vector3& p : points) mesh->radius = std::max(mesh->radius, (p - mesh->centre).Length());
  for (int c = 0; c < kCorners; ++c) mesh->box[c] = Corner(low, high, c);
  MeshSection section;
  section.vertexCount = static_cast<std::int32_t>(points.size());
  section.vertices.assign(points.size() * kVertexBytes, 0);
  for (std::size_t n = 0; n < points.size(); ++n)
    std::memcpy(section.vertices.data() + n * kVertexBytes, &points[n], sizeof points[n]);
  mesh->sections.push_back(std::move(section));
  for (const TargetFace& side : faces) {
    std::array<std::int32_t, 3> order = side.corners;
    const Vector3 a = points[static_cast<std::size_t>(order[0])];
    Vector3 turn;
    turn.Cross(points[static_cast<std::size_t>(order[1])] - a, points[static_cast<std::size_t>(order[2])] - a);
    // A cross product along the outward normal means counter-clockwise from outside, so two
    // corners swap. The +x side's triangle 1, 3, 7 has edges along y and y + z, whose product
    // points to +x, and is stored as 1, 7, 3.
    if (turn.Dot(side.normal) > 0.0f) std::swap(order[1], order[2]);
    MeshFace face;
    face.plane = static_cast<std::int32_t>(mesh->planes.size());
    // The last term makes the plane equation zero at corner a, and so over the whole face.
    mesh->planes.push_back({side.normal.x, side.normal.y, side.normal.z, -side.normal.Dot(a)});
    face.centre = (a + points[static_cast<std::size_t>(order[1])] + points[static_cast<std::size_t>(order[2])]) *
                  (1.0f / 3.0f);
    for (int k = 0; k < 3; ++k) {
      face.indices[k] = static_cast<std::uint16_t>(order[static_cast<std::size_t>(k)]);
      face.radius = std::max(face.radius, (points[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] -
                                           face.centre).Length());
    }
    face.axis = FaceAxisCode(side.normal);
    mesh->faces.push_back(face);
  }
  return mesh;
}

// A box over the feeler points, at least kMinimumSide on each axis.
std::unique_ptr<Mesh> FeelerBox(const std::array<Vector3, CarCollisionBox::kFeelers>& feelers) {
  Vector3 low = feelers[0];
  Vector3 high = feelers[0];
  for (const Vector3& p : feelers) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  for (float Vector3::*axis : {&Vector3::x, &Vector3::y, &Vector3::z}) {
    // A thin axis grows equally both ways, which keeps the centre: a side of 0.01 misses 0.04 and
    // gains 0.02 at each end.
    const float missing = kMinimumSide - (high.*axis - low.*axis);
    if (missing > 0.0f) {
      low.*axis -= missing * 0.5f;
      high.*axis += missing * 0.5f;
    }
  }
  std::vector<Vector3> points;
  for (int c = 0; c < kCorners; ++c) points.push_back(Corner(low, high, c));
  std::vector<TargetFace> faces;
  for (const Side& side : kSides) {
    faces.push_back({{side.corners[0], side.corners[1], side.corners[2]}, side.normal});
    faces.push_back({{side.corners[0], side.corners[2], side.corners[3]}, side.normal});
  }
  return TargetMesh(points, faces);
}

// The collision-target meshes of the source as one mesh moved by the
// offset; null when they hold no face (or more points than a face can
// index).
std::unique_ptr<Mesh> SourceBody(const Instance& source, const Vector3& offset) {
  std::vector<Vector3> points;
  std::vector<TargetFace> faces;
  for (const auto& mesh : source.meshes) {
    if ((mesh->flags & Mesh::kCollTarget) == 0) continue;
    // Where each section's points start in the merged list, because face indices count from their
    // own section.
    std::vector<std::size_t> base;
    for (const MeshSection& section : mesh->sections) {
      base.push_back(points.size());
      for (std::int32_t n = 0; n < section.vertexCount; ++n) points.push_back(section.Position(n) + offset);
    }
    for (const MeshFace& face : mesh->faces) {
      // A face naming a section or plane its mesh does not have is skipped, not treated as an
      // error.
      if (face.section < 0 || static_cast<std::size_t>(face.section) >= base.size() || face.plane < 0 ||
          static_cast<std::size_t>(face.plane) >= mesh->planes.size())
        continue;
      const Plane& plane = mesh->planes[static_cast<std::size_t>(face.plane)];
      const std::size_t first = base[static_cast<std::size_t>(face.section)];
      const std::int32_t count = mesh->sections[static_cast<std::size_t>(face.section)].vertexCount;
      TargetFace target{{}, {plane.a, plane.b, plane.c}};
      bool inside = true;
      for (int k = 0; k < 3; ++k) {
        // An index past its section would land on another section's points once merged, so the
        // whole face is dropped.
        inside = inside && face.indices[k] < count;
        target.corners[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(first + face.indices[k]);
      }
      if (inside) faces.push_back(target);
    }
  }
  // Face indices are stored in 16 bits. Unused points count towards the limit too, and null makes
  // SetFeelers fall back to the box.
  if (faces.empty() || points.size() > 0xFFFF) return nullptr;
  return TargetMesh(points, faces);
}

// What a built body was made from, to tell when it must be made again.
bool SameSource(const Instance* source, const Vector3& offset, const Instance* built, const Vector3& builtOffset,
                std::size_t builtMeshes) {
  // Compares the pointer, offset and mesh count, not the vertices: a source edited in place with
  // the same count keeps the body already built.
  return source == built && offset == builtOffset && (source == nullptr || source->meshes.size() == builtMeshes);
}

}  // namespace

CarCollisionBox::CarCollisionBox() : instance_(std::make_unique<Instance>(nullptr)) {
  instance_->flags |= Instance::kMoveable | Instance::kCollTarget;
  std::strncpy(instance_->name, "CARCOLLISIONBOX", Instance::kNameSize - 1);
}

CarCollisionBox::~CarCollisionBox() = default;

void CarCollisionBox::SetBody(const Instance* source, const Vector3& offset) {
  if (SameSource(source, offset, source_, sourceOffset_, sourceMeshes_)) return;
  // Kept as a plain pointer and read again when the mesh is built, so the source must still be
  // alive then.
  source_ = source;
  sourceOffset_ = offset;
  sourceMeshes_ = source != nullptr ? source->meshes.size() : 0;
  // Makes the next SetFeelers rebuild even if its points are unchanged.
  built_ = false;
}

void CarCollisionBox::SetFeelers(const std::array<Vector3, kFeelers>& points) {
  // The comparison is exact, so one moved feeler rebuilds the mesh, even a body taken from the
  // source.
  if (built_ && points == points_) return;
  points_ = points;
  std::unique_ptr<Mesh> body = source_ != nullptr ? SourceBody(*source_, sourceOffset_) : nullptr;
  fromSource_ = body != nullptr;
  if (!fromSource_) body = FeelerBox(points);
  built_ = true;
  instance_->meshes.clear();
  instance_->meshes.push_back(std::move(body));
  instance_->meshes.front()->instance = instance_.get();
  // The mesh radius is about the mesh centre, this one about the instance's origin, so the
  // centre's distance is added: radius 2 with a centre 0.5 away gives 2.5.
  instance_->radius = instance_->meshes.front()->radius + instance_->meshes.front()->centre.Length();
  // Eight floats per feeler, of which 3 to 5 hold its body-space position and the others stay
  // zero; feeler 2 starts at float 16.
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
    // The indices swap because orientation holds the body's axes in its columns.
    for (int j = 0; j < 3; ++j) m.m[i][j] = orientation.m[j][i];
    m.m[i][3] = 0.0f;
  }
  m.m[3][0] = position.x;
  m.m[3][1] = position.y;
  m.m[3][2] = position.z;
  m.m[3][3] = 1.0f;
  instance_->transform.position = position;
  // The matrix just written is a real pose, so the identity mark must not remain.
  instance_->transform.flags &= ~Transform::kIdentity;
  instance_->flags |= Instance::kMatrixDirty | Instance::kMoved;
}

Vector3 CarCollisionBox::FeelerPoint(std::size_t i) const {
  Vector3 world;
  // An index past the end reads the last feeler. The point is rotated first and then shifted, as
  // the stored points are relative to the body.
  orientation_.Transform(points_[std::min(i, kFeelers - 1)], world);
  return position_ + world;
}
