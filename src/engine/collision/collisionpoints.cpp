/*
 * Finds where an instance's segments pierce the faces of another instance's meshes, and reports
 * each hit through DispatchActorEvent. Local segments are stored first, then posed into world
 * space, and the tests narrow down from mesh spheres to face spheres to a plane crossing and a
 * point-in-triangle check. The instance's CollisionPoints record carries the state between these
 * steps: the posed ends, the bounding radius and the last contact of each point. Tests reset the
 * contact count but not the points' contact flags, so a caller wanting fresh results clears the
 * points before testing.
 */
#include "engine/collision/collisionpoints.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/collision/facegrid.h"
#include "engine/instances/instance.h"
#include "engine/meshes/faceaxis.h"
#include "engine/scenefiles/actorregistry.h"
#include "foundation/base/prefetch.h"
#include "foundation/text/lasterror.h"

namespace {

// Below this many faces a mesh is read through faster than its grid.
constexpr std::size_t kFewFaces = 48;

bool InRange(const CollisionPoints* record, std::int32_t n) {
  return n >= 0 && n < static_cast<std::int32_t>(record->points.size());
}

// Brings the instance's world matrix up to date when it is dirty (clearing
// the first mesh's world-centre bit) and recomputes the mesh's world centre
// when the instance moved or the centre is not valid.
void UpdatePose(Instance& instance, Mesh* mesh) {
  // The parent's world matrix is used as it stands, so a parent that moved has to be updated
  // before its children.
  if ((instance.flags & Instance::kMatrixDirty) != 0) {
    if (instance.parent == nullptr) {
      instance.worldMatrix.m = instance.transform.m;
    } else {
      Matrix4::Multiply(instance.transform.m, instance.parent->worldMatrix.m, instance.worldMatrix.m);
    }
    instance.worldMatrix.flags = 0;
    instance.flags &= ~Instance::kMatrixDirty;
    if (mesh != nullptr) mesh->flags &= ~Mesh::kWorldCentreValid;
  }
  // The dirty bit is already cleared when a second mesh of the same instance comes through, so
  // kMoved is what makes its centre follow too.
  if (mesh != nullptr &&
      ((instance.flags & Instance::kMoved) != 0 || (mesh->flags & Mesh::kWorldCentreValid) == 0)) {
    Matrix4::TransformPoint(mesh->centre, mesh->worldCentre, instance.worldMatrix.m);
    mesh->flags |= Mesh::kWorldCentreValid;
  }
}

// Tests all points against one face and returns the number of hits. With moving set, the face's
// data is taken from other's local frame into the world; otherwise it is used as stored, as world
// coordinates.
std::int32_t TestFace(Instance& instance, Instance& other, Mesh& mesh, MeshFace& face, const Vector3& c,
                      bool moving) {
  CollisionPoints& record = *instance.collision;
  const Matrix4& world = other.worldMatrix.m;
  std::int32_t contacts = 0;
  Vector3 centre = face.centre;
  if (moving) Matrix4::TransformPoint(face.centre, centre, world);
  // Squares are compared to avoid a root: radii 2 and 1 give a reach of 3, so a squared distance
  // of 10 exceeds 9 and the face is skipped.
  const float reach = record.radius + face.radius;
  if (reach * reach < (c - centre).LengthSquared()) return 0;
  const MeshSection& section = mesh.sections[static_cast<std::size_t>(face.section)];
  Vector3 v[3];
  for (int k = 0; k < 3; ++k) {
    v[k] = section.Position(face.indices[k]);
    if (moving) Matrix4::TransformPoint(v[k], v[k], world);
  }
  const Plane& plane = mesh.planes[static_cast<std::size_t>(face.plane)];
  Vector3 n{plane.a, plane.b, plane.c};
  if (moving) {
    Matrix4::TransformNormal(n, n, world);
    // PointInFace picks its projection plane and winding by this code, so it has to follow the
    // turned normal.
    face.axis = FaceAxisCode(n);
  }
  // The plane's offset comes from a vertex already in the same space as n, so it fits both the
  // moving and the fixed case.
  const float w = n.Dot(v[0]);
  for (std::size_t p = 0; p < record.points.size(); ++p) {
    CollisionPoint& point = record.points[p];
    const float vs = n.Dot(point.worldStart);
    const float me = n.Dot(point.worldEnd);
    // Only a front-to-back crossing counts. A start or end exactly on the plane is no hit, and
    // neither is a segment leaving through the back.
    if (!(vs > w && me < w)) continue;
    // The fraction of the segment before the crossing: vs 5, me 1 and w 2 give -3 / -4 = 0.75. A
    // nearly zero span uses the start instead of dividing by it.
    const float t = std::fabs(me - vs) < 1e-9f ? 0.0f : (w - vs) / (me - vs);
    const Vector3 x = point.worldStart + (point.worldEnd - point.worldStart) * t;
    if (!PointInFace(x, v[0], v[1], v[2], face.axis)) continue;
    point.flags = CollisionPoint::kInContact;
    CollisionContact& contact = point.contact;
    // A point keeps one contact, so a later face overwrites an earlier one, while the returned
    // count includes both.
    contact = CollisionContact{};
    contact.instance = &instance;
    contact.other = &other;
    contact.mesh = &mesh;
    contact.material = section.material;
    contact.pointIndex = static_cast<std::int32_t>(p);
    contact.face = &face;
    contact.normal = n;
    contact.point = x;
    contact.depth = (point.worldEnd - x).Length();
    ++contacts;
    // Callbacks run inside this loop, while references into the record and the mesh are held, so
    // they must not replace or release the instance's points.
    DispatchActorEvent(contact);
  }
  return contacts;
}

std::int32_t TestFaces(Instance& instance, Instance& other, Mesh& mesh, const Vector3& c, bool moving) {
  std::int32_t contacts = 0;
  // The grid is filed by stored face centres, which match the world-space c only when the mesh
  // does not move.
  if (moving || mesh.faces.size() < kFewFaces) {
    for (MeshFace& face : mesh.faces) contacts += TestFace(instance, other, mesh, face, c, moving);
    return contacts;
  }
  // A fixed mesh's faces stand where the grid filed them: only those near
  // the car can pass the sphere test, and they are tested in the same order.
  if (!mesh.faceGrid || !mesh.faceGrid->Files(mesh.faces)) mesh.faceGrid = std::make_shared<FaceGrid>(mesh.faces);
  // The list's memory is kept from call to call; a contact callback that
  // tests again meanwhile finds none kept and makes its own.
  thread_local std::vector<std::uint32_t> kept;
  std::vector<std::uint32_t> near = std::move(kept);
  // Gives ascending indices without repeats, so callbacks fire in the order of a full pass and no
  // face is tested twice.
  mesh.faceGrid->Near(c, instance.collision->radius, near);
  for (const std::uint32_t f : near)
    contacts += TestFace(instance, other, mesh, mesh.faces[f], c, moving);
  kept = std::move(near);
  return contacts;
}

}  // namespace

// Builds a new record and swaps it in, dropping earlier points and contacts. Null segments or a
// count of zero leave a record with no points, which the tests skip.
int SetInstanceCollisionPoints(Instance& instance, const float* segments, std::int32_t count) {
  auto record = std::make_unique<CollisionPoints>();
  const Vector3 centre = instance.meshes.empty() ? Vector3{} : instance.meshes.front()->centre;
  float largest = 0.0f;
  for (std::int32_t i = 0; i < count && segments != nullptr; ++i) {
    const float* s = segments + 8 * i;
    CollisionPoint point;
    point.localStart = {s[0], s[1], s[2]};
    point.localEnd = {s[3], s[4], s[5]};
    // The radius has to cover both ends of every segment as seen from the first mesh's centre: an
    // end offset by (3, 4, 0) gives 25 here and a radius of at least 5.
    largest = std::fmax(largest, (point.localStart - centre).LengthSquared());
    largest = std::fmax(largest, (point.localEnd - centre).LengthSquared());
    record->points.push_back(point);
  }
  record->radius = std::sqrt(largest);
  instance.collision = std::move(record);
  return 0;
}

int SetInstanceCollisionPoint(Instance& instance, const float* segment, std::int32_t n) {
  if (!instance.collision) {
    SetError(kEngineError, "No collision object in instance %s", instance.name);
    return -1;
  }
  if (!InRange(instance.collision.get(), n) || segment == nullptr) {
    SetError(kEngineError, "Invalid collision point index in instance %s", instance.name);
    return -1;
  }
  // Only the local ends change; the world ends follow at the next PoseCollisionPoints.
  CollisionPoint& point = instance.collision->points[static_cast<std::size_t>(n)];
  point.localStart = {segment[0], segment[1], segment[2]};
  point.localEnd = {segment[3], segment[4], segment[5]};
  return 0;
}

int GetInstanceCollisionPoint(const Instance& instance, std::int32_t n, CollisionContact& out) {
  if (!instance.collision) {
    SetError(kEngineError, "No collision object in instance %s", instance.name);
    return 0;
  }
  if (!InRange(instance.collision.get(), n)) {
    SetError(kEngineError, "Invalid collision point index in instance %s", instance.name);
    return 0;
  }
  const CollisionPoint& point = instance.collision->points[static_cast<std::size_t>(n)];
  // Not being in contact is an ordinary answer, so no error is set and out stays untouched.
  if ((point.flags & CollisionPoint::kInContact) == 0) return 0;
  out = point.contact;
  return 1;
}

void ClearInstanceCollisionPoint(Instance& instance, std::int32_t n) {
  if (!instance.collision) return;
  // Only the flag and the mesh pointer are reset; the contact's other fields keep old values, so
  // the flag decides whether they count.
  auto clear = [](CollisionPoint& point) {
    point.flags &= ~CollisionPoint::kInContact;
    point.contact.mesh = nullptr;
  };
  if (n == kAllCollisionPoints) {
    for (CollisionPoint& point : instance.collision->points) clear(point);
  } else if (InRange(instance.collision.get(), n)) {
    clear(instance.collision->points[static_cast<std::size_t>(n)]);
  }
}

void PrefetchCollisionPoints(const Instance& instance) {
  if (!instance.collision) return;
  const std::vector<CollisionPoint>& points = instance.collision->points;
  PrefetchRangeForRead(points.data(), points.size() * sizeof(CollisionPoint));
}

void PoseCollisionPoints(Instance& instance) {
  if (!instance.collision) return;
  // Also refreshes the first mesh's world centre, which TestPosedInstanceCollision uses as the
  // centre of the points' sphere.
  UpdatePose(instance, instance.meshes.empty() ? nullptr : instance.meshes.front().get());
  for (CollisionPoint& point : instance.collision->points) {
    Matrix4::TransformPoint(point.localStart, point.worldStart, instance.worldMatrix.m);
    Matrix4::TransformPoint(point.localEnd, point.worldEnd, instance.worldMatrix.m);
  }
}

void TestInstanceCollision(Instance& instance, Instance& other, std::uint32_t testFlags) {
  // The same check as in the second half, made early to save posing points that would not be
  // tested.
  if (&other == &instance || !instance.collision) return;
  PoseCollisionPoints(instance);
  TestPosedInstanceCollision(instance, other, testFlags);
}

void TestPosedInstanceCollision(Instance& instance, Instance& other, std::uint32_t testFlags) {
  if (&other == &instance || !instance.collision) return;
  CollisionPoints& record = *instance.collision;
  const Mesh* first = instance.meshes.empty() ? nullptr : instance.meshes.front().get();
  // Reset before the hidden check, so the count describes this call alone: testing against several
  // instances in a row leaves only the last one's hits.
  record.contactCount = 0;
  if ((other.flags & Instance::kHidden) != 0 || record.points.empty()) return;
  const Vector3 c = first != nullptr ? first->worldCentre : Vector3{};
  const bool moving = (other.flags & Instance::kMoveable) != 0;
  for (auto& owned : other.meshes) {
    Mesh& mesh = *owned;
    if ((mesh.flags & Mesh::kCollTarget) == 0) continue;
    // A target that is not moveable is not updated here, so its meshes' world centres have to be
    // valid already.
    if (moving) UpdatePose(other, &mesh);
    const float reach = record.radius + mesh.radius;
    if (reach * reach > (c - mesh.worldCentre).LengthSquared() && (testFlags & kTestFaces) != 0)
      record.contactCount += TestFaces(instance, other, mesh, c, moving);
  }
}

std::uint32_t GetMeshCollisionKind(const Instance& instance, std::int32_t n) {
  if (n < 0 || n >= static_cast<std::int32_t>(instance.meshes.size())) return 0;
  const std::uint32_t flags = instance.meshes[static_cast<std::size_t>(n)]->flags;
  // A collision target whose top four flag bits hold 3 gives 0x301. An index out of range gives 0,
  // the same as a mesh with none of these bits set.
  return ((flags & Mesh::kCollTarget) != 0 ? 1u : 0u) | (flags >> 28) << 8;
}

void ReleaseCollisionPoints(Instance& instance) { instance.collision.reset(); }

// Drops one coordinate and checks on which side of each edge x lies. Codes 0-1 work in (y, z), 2-3
// in (z, x) and 4-5 in (x, y); an odd code expects the opposite winding. Higher codes accept any
// point.
bool PointInFace(const Vector3& x, const Vector3& v0, const Vector3& v1, const Vector3& v2, std::uint16_t code) {
  if (code > 5) return true;
  auto u = [code](const Vector3& p) { return code < 2 ? p.y : code < 4 ? p.z : p.x; };
  auto v = [code](const Vector3& p) { return code < 2 ? p.z : code < 4 ? p.x : p.y; };
  const Vector3* edges[3][2] = {{&v0, &v1}, {&v1, &v2}, {&v2, &v0}};
  const bool even = code % 2 == 0;
  for (const auto& edge : edges) {
    const Vector3& a = *edge[0];
    const Vector3& b = *edge[1];
    // With code 4 and corners (0,0), (0,1), (1,0), the point (0.2, 0.2) gives 0.2, 0.6 and 0.2 and
    // is inside, while (1, 1) gives -1 at the second edge and is rejected. Zero passes, so points
    // on an edge belong to the face.
    const float e = (v(b) - v(a)) * (u(x) - u(a)) - (u(b) - u(a)) * (v(x) - v(a));
    if (even ? e < 0.0f : e > 0.0f) return false;
  }
  return true;
}
