/*
 * Works out where a projector reaches and gathers the geometry it falls on. IsProjectorInView
 * moves an attached projector with its instance, tests it against the viewing view and brings its
 * frustum up to date. UpdateProjectorGeometry then walks the instance lists, narrowing from
 * instance sphere to mesh sphere and box and, in face mode, to single faces. The result stays in
 * the projector's sections and index lists between collections, held there as pointers into the
 * meshes. Throughout, a positive plane distance means outside, and the kPoseChanged and kCollect
 * flags say which work is due.
 */
#include "engine/projectors/projectorview.h"

#include <algorithm>
#include <cmath>

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/mesh.h"
#include "engine/meshes/meshops.h"
#include "engine/projectors/projectorops.h"
#include "engine/views/viewops.h"
#include "foundation/engine/scenerecords.h"

namespace {

constexpr std::uint32_t kUpdateFrustum = 0x6;
constexpr std::uint32_t kNothingToDraw = 0x100000;
// A face may turn up to about 95 degrees away from the projector.
constexpr float kFacingLimit = -0.087156f;

// The pose follows the instance the projector hangs on.
void FollowInstance(Projector& projector) {
  const Matrix4& world = projector.attachedInstance->worldMatrix.m;
  Vector3 origin;
  Vector3 direction;
  Vector3 up;
  Matrix4::TransformPoint(projector.origin, origin, world);
  Matrix4::TransformNormal(projector.direction, direction, world);
  Matrix4::TransformNormal(projector.up, up, world);
  Vector3 right;
  right.Cross(direction, up);
  right.NormaliseSafe();
  Vector3 forward;
  // Crossing up with right gives the direction without its part along up, so the three axes stay
  // perpendicular even when the direction and up are not.
  forward.Cross(up, right);
  forward.NormaliseSafe();
  Matrix4& m = projector.view->transform.m;
  const Vector3 columns[3] = {right, up, forward};
  // The axes go into the columns, which makes this the rotation from world space into the
  // projector's view.
  for (int c = 0; c < 3; ++c) {
    m.m[0][c] = columns[c].x;
    m.m[1][c] = columns[c].y;
    m.m[2][c] = columns[c].z;
  }
  // The eye sits eyeDistance behind the origin, and the view is given its position negated. With
  // origin (0, 0, 10), forward (0, 0, 1) and distance 2 the eye is at z = 8 and at.z is 2 - 10 =
  // -8.
  const Vector3 at = forward * projector.eyeDistance - origin;
  SetViewPosition(*projector.view, at.x, at.y, at.z);
  SetProjectorPosition(projector, origin);
}

// The first list already holding the section, else a new one sized for it.
ProjectorIndexList& ListFor(Projector& projector, MeshSection& section) {
  for (std::int32_t n = 0; n < projector.listCount; ++n)
    if (projector.lists[static_cast<std::size_t>(n)].section == &section) return projector.lists[static_cast<std::size_t>(n)];
  if (projector.listCount == static_cast<std::int32_t>(projector.lists.size()))
    projector.lists.resize(projector.lists.size() + Projector::kGrowBy);
  ProjectorIndexList& list = projector.lists[static_cast<std::size_t>(projector.listCount++)];
  list.section = &section;
  list.count = 0;
  list.capacity = ProjectorListCapacity(section.flags, section.indexCount);
  if (static_cast<std::int32_t>(list.indices.size()) < list.capacity) list.indices.resize(static_cast<std::size_t>(list.capacity));
  return list;
}

void AddSection(Projector& projector, MeshSection& section) {
  // Room grows by a fixed kGrowBy; clearing the vector for a new collection keeps what was
  // reserved.
  if (projector.sections.size() == projector.sections.capacity())
    projector.sections.reserve(projector.sections.size() + Projector::kGrowBy);
  projector.sections.push_back(&section);
}

// Appends the indices of the faces that pass to their section's list. planeMask names the
// projector planes the mesh crosses; the others need no test per face, as the whole mesh lies
// inside them. A mask of 0 therefore skips the plane tests altogether.
void CollectFaces(Projector& projector, Instance& instance, Mesh& mesh, std::uint32_t planeMask) {
  const bool moveable = (instance.flags & Instance::kMoveable) != 0;
  const Matrix4& world = instance.worldMatrix.m;
  const Vector3 towards = -projector.direction;
  for (const MeshFace& face : mesh.faces) {
    // Faces naming a section or plane outside the mesh's arrays are passed over, which also guards
    // the indexing below.
    if (face.section < 0 || face.section >= static_cast<std::int32_t>(mesh.sections.size())) continue;
    MeshSection& section = mesh.sections[static_cast<std::size_t>(face.section)];
    if ((section.flags & MeshSection::kEmissive) != 0) continue;
    if (face.plane < 0 || face.plane >= static_cast<std::int32_t>(mesh.planes.size())) continue;
    Vector3 centre = face.centre;
    const Plane& plane = mesh.planes[static_cast<std::size_t>(face.plane)];
    Vector3 normal{plane.a, plane.b, plane.c};
    // Faces of instances that are not moveable are used as they are stored, without the world
    // matrix.
    if (moveable) {
      Matrix4::TransformPoint(centre, centre, world);
      Matrix4::TransformNormal(normal, normal, world);
    }
    bool beyond = false;
    for (int p = 0; p < 6 && !beyond; ++p)
      if ((planeMask & (1u << p)) != 0 && ProjectorPlaneSide(projector.view->worldPlanes[p], centre) > face.radius) beyond = true;
    // The last test drops faces that have the projector behind them. For a floor at height 0 with
    // its normal up, a projector at height 5 gives 0 > 5 and the face stays; at height -5 it gives
    // 0 > -5 and the face goes.
    if (beyond || normal.Dot(towards) < kFacingLimit || normal.Dot(centre) > normal.Dot(projector.position)) continue;
    ProjectorIndexList& list = ListFor(projector, section);
    // The capacity set by ListFor is an estimate from the section, so the list still grows if its
    // faces need more.
    if (list.count + 3 > static_cast<std::int32_t>(list.indices.size())) list.indices.resize(static_cast<std::size_t>(list.count) + 3);
    for (std::uint16_t index : face.indices) list.indices[static_cast<std::size_t>(list.count++)] = index;
  }
}

// Sections of 88-byte vertices after all others.
bool Before(const MeshSection* a, const MeshSection* b) {
  return (a->flags & MeshSection::kVertices88) == 0 && (b->flags & MeshSection::kVertices88) != 0;
}

}  // namespace

float ProjectorPlaneSide(const Plane& plane, const Vector3& p) {
  return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
}

// Maps clip x and y from -1..1 to 0..1 with y turned over, still to be divided by w. For a view
// 256 wide, clip x = -1 with w = 1 gives -0.5 + 0.5 + 0.5 / 256, about 0.00195: half a texel. The
// third component comes out as w, so depth is not carried. A view without size gets no texel
// offset.
Matrix4 TextureBias(const View& view) {
  const float w = view.width > 0 ? 0.5f / static_cast<float>(view.width) : 0.0f;
  const float h = view.height > 0 ? 0.5f / static_cast<float>(view.height) : 0.0f;
  return {{{0.5f, 0.0f, 0.0f, 0.0f}, {0.0f, -0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f + w, 0.5f + h, 1.0f, 1.0f}}};
}

// A strip of 10 indices holds 8 triangles and needs 3 * 10 - 6 = 24 indices as a list; a strip of
// 2 gives 0.
std::int32_t ProjectorListCapacity(std::uint32_t sectionFlags, std::int32_t indexCount) {
  if ((sectionFlags & MeshSection::kTriangleList) != 0) return std::max(indexCount, 0);
  return indexCount < 2 ? 0 : 3 * indexCount - 6;
}

void UpdateProjectorFrustum(Projector& projector) {
  if ((projector.flags & Projector::kPoseChanged) == 0 || projector.view == nullptr) return;
  projector.flags &= ~Projector::kPoseChanged;
  View& view = *projector.view;
  // The view must be updated first: the texture matrix, the lens values and the corners below are
  // all read from it.
  UpdateView(view, kUpdateFrustum);
  // The programs read world positions: the matrix takes them through the
  // projector's view and lens into texture space.
  Matrix4::Multiply(view.viewProjection, TextureBias(view), projector.projection.matrix);
  // Half sizes grow with distance. A 90 degree angle has a tangent of 1 at the half angle, so near
  // 1 and far 100 give half widths of 1 and 100.
  const float tx = std::tan(view.fovHorizontal * 0.5f);
  const float ty = std::tan(view.fovVertical * 0.5f);
  const float n = view.nearDistance;
  const float f = view.farDistance;
  projector.nearDistance = n;
  projector.farDistance = f;
  projector.nearHalfWidth = n * tx;
  projector.nearHalfHeight = n * ty;
  projector.farHalfWidth = f * tx;
  projector.farHalfHeight = f * ty;
  const float nw = projector.nearHalfWidth, nh = projector.nearHalfHeight;
  const float fw = projector.farHalfWidth, fh = projector.farHalfHeight;
  const Vector3 local[8] = {{-nw, nh, n}, {-fw, fh, f}, {-fw, -fh, f}, {-nw, -nh, n},
                            {nw, nh, n},  {nw, -nh, n}, {fw, -fh, f}, {fw, fh, f}};
  // The corners are laid out in view space and carried into world space, where IsProjectorInView
  // tests them against another view's planes.
  for (int k = 0; k < 8; ++k) Matrix4::TransformPoint(local[k], projector.corners[k], view.cameraMatrix);
}

std::int32_t IsProjectorInView(Projector& projector, const View* view, bool shadowPass) {
  // Comes before the enabled test, so such a projector counts as seen even when switched off, and
  // its distances and frustum are not refreshed here.
  if ((projector.flags & Projector::kAlwaysVisible) != 0) return 1;
  if ((projector.flags & Projector::kEnabled) == 0 || projector.beyondHeadlightLimit) return 0;
  // Has to come before the distance test, which uses the position this sets.
  if (projector.attachedInstance != nullptr && projector.view != nullptr) FollowInstance(projector);
  if (view == nullptr || projector.view == nullptr) return 0;
  const float distanceSq = (projector.position - view->eye).LengthSquared();
  projector.lastDistanceSq = distanceSq;
  projector.sortDistance = distanceSq;
  // Distances are compared squared to spare the root: range 50 with multiplier 2 reaches 100, so
  // 10000 is the limit.
  const float reach = projector.range * view->lodMultiplier;
  if (distanceSq > reach * reach) return 0;
  if (shadowPass && projector.scene != nullptr) {
    const float shadowReach = projector.scene->maxShadowRange * view->lodMultiplier;
    if (distanceSq > shadowReach * shadowReach) return 0;
  }
  UpdateProjectorFrustum(projector);
  for (const Plane& plane : view->worldPlanes) {
    int outside = 0;
    while (outside < 8 && ProjectorPlaneSide(plane, projector.corners[outside]) > 0.0f) ++outside;
    if (outside == 0) continue;
    return outside == 8 ? 0 : 1;
  }
  return 1;
}

bool InstanceInProjector(const Projector& projector, const Instance& instance) {
  if (!InstanceInVisGroups(instance, nullptr)) return false;
  // An instance without a hierarchy sphere cannot be ruled out by its sphere and is let through;
  // its meshes are still tested one by one.
  if ((instance.flags & Instance::kHierarchySphere) == 0 || (projector.flags & Projector::kAlwaysVisible) != 0) return true;
  for (const Plane& plane : projector.view->worldPlanes)
    if (ProjectorPlaneSide(plane, instance.worldCentre) > instance.radius) return false;
  return true;
}

// Sphere first, as the cheaper test, then the box. planeMask is written only when the whole test
// passes; for an always visible projector it keeps the caller's value, which is 0 in
// CollectProjectorFaces.
bool MeshInProjector(const Projector& projector, Mesh& mesh, std::uint32_t& planeMask) {
  if ((mesh.flags & projector.receiverMask) == 0) return false;
  if (mesh.instance != nullptr && (mesh.instance->flags & Instance::kNotRendered) != 0) return false;
  if ((projector.flags & Projector::kAlwaysVisible) != 0) return true;
  if ((mesh.flags & Mesh::kOutOfRange) != 0) return false;
  std::uint32_t mask = 0;
  for (int p = 0; p < 6; ++p) {
    const float s = ProjectorPlaneSide(projector.view->worldPlanes[p], mesh.worldCentre);
    // With radius 5, a distance of 6 is wholly outside and rejects the mesh, -3 crosses the plane
    // and sets its bit, and -8 lies inside and leaves the bit clear.
    if (s > mesh.radius) return false;
    if (s >= -mesh.radius) mask |= 1u << p;
  }
  ComputeMeshWorldBox(mesh, nullptr, nullptr);
  const std::uint32_t kept = mesh.flags & Mesh::kViewTestBits;
  const std::uint32_t answer = TestMeshBoxAgainstView(mesh, *projector.view, nullptr);
  // The mesh's own view test bits are put back, so testing against the projector's view does not
  // change what they said before.
  mesh.flags = (mesh.flags & ~Mesh::kViewTestBits) | kept;
  if ((answer & Mesh::kOutside) != 0) return false;
  planeMask = mask;
  return true;
}

void CollectProjectorFaces(Projector& projector, Instance& instance, std::int32_t listChoice) {
  // The instance's own meshes serve both of its lists here.
  (void)listChoice;
  for (auto& mesh : instance.meshes) {
    std::uint32_t planeMask = 0;
    if (!MeshInProjector(projector, *mesh, planeMask)) continue;
    if ((projector.flags & Projector::kWholeSections) != 0) {
      for (MeshSection& section : mesh->sections)
        if ((section.flags & MeshSection::kEmissive) == 0) AddSection(projector, section);
    } else {
      CollectFaces(projector, instance, *mesh, planeMask);
    }
  }
}

std::uint32_t UpdateProjectorGeometry(Projector& projector, const std::vector<Instance*>* list1,
                                      const std::vector<Instance*>* list2, const std::vector<Instance*>* list3,
                                      std::int32_t listChoice) {
  // Without a timer the elapsed time equals the interval, so the rebuild is always due and
  // kCollect alone decides.
  const double now = projector.timer ? projector.timer->Elapsed() : projector.rebuildInterval;
  projector.lastRebuild = now;
  if ((projector.flags & Projector::kEnabled) == 0) return kNothingToDraw;
  // A kCollect raised before the interval has passed stays set for a later call, and until then
  // the previous geometry remains in use.
  if (projector.rebuildInterval <= now && (projector.flags & Projector::kCollect) != 0) {
    if (projector.timer) projector.timer->Hold();
    projector.sections.clear();
    projector.listCount = 0;
    // The attached instance is left out of the receivers: a car's headlight
    // lights the cars ahead, not its own body.
    auto take = [&](const std::vector<Instance*>* list, bool receivers, bool visibleOnly) {
      if (list == nullptr) return;
      for (Instance* instance : *list) {
        if (instance == nullptr || (instance->flags & Instance::kHidden) != 0) continue;
        if (receivers && instance == projector.attachedInstance) continue;
        if (visibleOnly ? (instance->flags & Instance::kVisible) == 0 : !InstanceInProjector(projector, *instance))
          continue;
        CollectProjectorFaces(projector, *instance, listChoice);
      }
    };
    // Whole-section mode reads all three lists. The first may include the attached instance, and
    // the third relies on the kVisible flag in place of the projector's sphere test. Face mode
    // below reads the first list alone.
    if ((projector.flags & Projector::kWholeSections) != 0) {
      take(list1, false, false);
      take(list2, true, false);
      take(list3, true, true);
      if (projector.sections.size() > 2)
        std::stable_sort(projector.sections.begin(), projector.sections.end(), [](DeviceSection* a, DeviceSection* b) {
          return Before(static_cast<MeshSection*>(a), static_cast<MeshSection*>(b));
        });
    } else {
      if (list1 != nullptr)
        for (Instance* instance : *list1)
          if (instance != nullptr && instance != projector.attachedInstance && (instance->flags & Instance::kHidden) == 0 &&
              InstanceInProjector(projector, *instance))
            CollectProjectorFaces(projector, *instance, listChoice);
      // Done before the sections are filled from the lists, so both follow the same order; being
      // stable, the sort keeps the collected order within each group.
      if (projector.listCount > 2)
        std::stable_sort(projector.lists.begin(), projector.lists.begin() + projector.listCount,
                         [](const ProjectorIndexList& a, const ProjectorIndexList& b) { return Before(a.section, b.section); });
      // The device draws whole sections: those holding collected triangles.
      for (std::int32_t n = 0; n < projector.listCount; ++n)
        if (projector.lists[static_cast<std::size_t>(n)].count > 0) AddSection(projector, *projector.lists[static_cast<std::size_t>(n)].section);
    }
    projector.flags &= ~Projector::kCollect;
  }
  // Judged by what is held now, whether collected in this call or an earlier one.
  return projector.sections.empty() && projector.listCount == 0 ? kNothingToDraw : 0;
}
