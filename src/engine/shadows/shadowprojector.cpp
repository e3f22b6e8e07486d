/*
 * Keeps the engine's projector and the device's shadow record in step, and gathers the geometry
 * the map falls on. The record holds copies of the texture and matrices, so ShareShadowProjection
 * has to run after each change of target or pose. UpdateProjectorGeometry fills receivers with
 * whole sections or extraBatches with single triangles, depending on kWholeSections. Both lists
 * point straight into the meshes' section arrays, so they must be emptied before those meshes are
 * freed or their sections move.
 */
#include "engine/shadows/shadowprojector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/stagetextures.h"
#include "engine/meshes/meshops.h"
#include "engine/projectors/projectortarget.h"
#include "engine/projectors/projectorview.h"
#include "engine/views/viewops.h"
#include "foundation/engine/enginetimer.h"
#include "foundation/engine/texture.h"
#include "foundation/engine/texturestage.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// A face turned up to about 95 degrees away from the projector still takes
// the map.
constexpr float kFaceTurnLimit = -0.087156f;
// The first reservation of both lists, and the step by which receivers grows.
constexpr std::size_t kCollectionGrowth = 32;

std::vector<DeviceSection*> SectionsOf(Mesh& mesh) {
  std::vector<DeviceSection*> sections;
  sections.reserve(mesh.sections.size());
  for (MeshSection& section : mesh.sections) sections.push_back(&section);
  return sections;
}

// Takes whole sections of each mesh that uploads and lies in the projector, without looking at
// single faces. The plane mask is filled by the test but not needed here.
void CollectSections(ShadowProjector& projector, Instance& instance) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  for (Mesh* mesh : instance.receiverMeshes) {
    std::vector<DeviceSection*> sections = SectionsOf(*mesh);
    std::uint32_t planeMask = 0;
    if (device.UploadMeshGeometry(sections, mesh->flags) != 1 || !MeshInProjector(projector, *mesh, planeMask))
      continue;
    for (MeshSection& section : mesh->sections) {
      if ((section.flags & MeshSection::kEmissive) != 0) continue;
      // With 32 entries in a full list, room for 64 is requested, so the next 32 additions need no
      // reallocation.
      if (projector.receivers.size() == projector.receivers.capacity())
        projector.receivers.reserve(projector.receivers.size() + kCollectionGrowth);
      projector.receivers.push_back(&section);
    }
  }
}

// Finds the section's batch or adds one, so that a section has a single batch however its faces
// are scattered. The reference points into extraBatches and holds only until the next call, which
// may add an entry and move the list.
ShadowTriangleBatch& BatchFor(ShadowProjector& projector, MeshSection& section) {
  for (ShadowTriangleBatch& batch : projector.extraBatches)
    if (batch.section == &section) return batch;
  ShadowTriangleBatch batch;
  batch.section = &section;
  // The flags are copied so the batches can be sorted by layout later.
  batch.word = section.flags;
  projector.extraBatches.push_back(std::move(batch));
  return projector.extraBatches.back();
}

// Sorts out faces one by one: bad indices, emissive sections, faces outside the projector's planes
// and faces turned away from it are dropped. The rest append their indices to their section's
// batch.
void CollectTriangles(ShadowProjector& projector, Instance& instance) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  const Vector3 towards{-projector.direction.x, -projector.direction.y, -projector.direction.z};
  for (Mesh* mesh : instance.receiverMeshes) {
    // A mesh tied to an instance of its own is placed by that instance's matrix, otherwise by that
    // of the instance being collected.
    const Matrix4& world = (mesh->instance != nullptr ? mesh->instance : &instance)->worldMatrix.m;
    std::vector<DeviceSection*> sections = SectionsOf(*mesh);
    std::uint32_t planeMask = 0;
    if (device.UploadMeshGeometry(sections, mesh->flags) != 1 || !MeshInProjector(projector, *mesh, planeMask))
      continue;
    for (const MeshFace& face : mesh->faces) {
      if (face.section < 0 || static_cast<std::size_t>(face.section) >= mesh->sections.size()) continue;
      MeshSection& section = mesh->sections[static_cast<std::size_t>(face.section)];
      if ((section.flags & MeshSection::kEmissive) != 0) continue;
      if (face.plane < 0 || static_cast<std::size_t>(face.plane) >= mesh->planes.size()) continue;
      Vector3 centre;
      Matrix4::TransformPoint(face.centre, centre, world);
      bool beyond = false;
      // Only planes whose bit is set in the mask are tested. A face goes when its centre lies
      // beyond a plane by more than its radius: with radius 2, a centre 1.5 outside stays and one
      // 2.5 outside is dropped.
      for (int n = 0; n < 6 && !beyond; ++n)
        beyond = (planeMask & (1u << n)) != 0 && ProjectorPlaneSide(projector.view->worldPlanes[n], centre) > face.radius;
      if (beyond) continue;
      const Plane& plane = mesh->planes[static_cast<std::size_t>(face.plane)];
      Vector3 normal;
      Matrix4::TransformNormal(Vector3{plane.a, plane.b, plane.c}, normal, world);
      // The second test drops faces that have the projector behind their plane. For a floor at
      // height 0 with its normal up, a projector at height 10 gives 0 > 10 and the face stays; at
      // height -1 it gives 0 > -1 and the face is dropped.
      if (normal.Dot(towards) < kFaceTurnLimit || normal.Dot(centre) > normal.Dot(projector.position)) continue;
      ShadowTriangleBatch& batch = BatchFor(projector, section);
      batch.indices.insert(batch.indices.end(), std::begin(face.indices), std::end(face.indices));
      batch.indexCount = static_cast<std::int32_t>(batch.indices.size());
    }
  }
}

// Sections of the 88-byte layout go after all others.
bool LayoutOrder(std::uint32_t a, std::uint32_t b) {
  // Two sections of the same kind compare false both ways, so the stable sort keeps their
  // collected order and the layout changes at most once along the list.
  return (a & MeshSection::kVertices88) == 0 && (b & MeshSection::kVertices88) != 0;
}

}  // namespace

void DestroyShadowProjector(ShadowProjector& projector) {
  // The scene's unload may have destroyed its views already.
  if (projector.view != nullptr && projector.scene != nullptr) {
    const auto& views = projector.scene->secondViews;
    const bool listed = std::any_of(views.begin(), views.end(),
                                    [&projector](const std::unique_ptr<View>& v) { return v.get() == projector.view; });
    // The search compares pointer values only, so a view that is already gone is not touched.
    if (listed) DestroyView(projector.scene, projector.view);
  }
  projector.view = nullptr;
  projector.receivers.clear();
  projector.extraBatches.clear();
  FreeProjectorTarget(projector);
  // The texture pointer exists three times, in the projector, the device record and its
  // projection. All are cleared so that none outlives the target freed above.
  projector.Projector::texture = nullptr;
  projector.texture = nullptr;
  projector.projection.texture = nullptr;
  projector.timer.reset();
}

int CreateShadowProjector(ShadowProjector& projector, std::int32_t index, Scene& scene, const Vector3& origin,
                          const Vector3& direction, float size, float eyeDistance, std::int32_t width,
                          std::int32_t height, std::uint32_t flags) {
  projector.receiverMask = Mesh::kShadowReceiver;
  // The cast selects the overload for the plain projector; without it this function would call
  // itself endlessly.
  const int result =
      CreateShadowProjector(static_cast<Projector&>(projector), index, scene, origin, direction, size, eyeDistance,
                            width, height, flags);
  // The unqualified shader is the device record's, so the projector's own has to be named through
  // its base.
  projector.shader = projector.Projector::shader;
  projector.receivers.reserve(kCollectionGrowth);
  projector.extraBatches.reserve(kCollectionGrowth);
  // The record points at a member of this same object, so the projector must stay at its address
  // from here on.
  projector.projection.view = &projector.textureView;
  projector.projection.flags = ProjectionObject::kWithViewProjection;
  ShareShadowProjection(projector);
  return result;
}

void ShareShadowProjection(ShadowProjector& projector) {
  projector.texture = projector.Projector::texture;
  projector.projection.texture = projector.Projector::texture;
  // The texture has been handed over by now, so a projector without a view still gets its record's
  // texture renewed.
  if (projector.view == nullptr) return;
  UpdateProjectorFrustum(projector);
  const View& view = *projector.view;
  // The unqualified projection belongs to the device record and receives the biased world-to-map
  // matrix. Projector::projection, read below, is a separate member of the engine's side.
  Matrix4::Multiply(view.projection, TextureBias(view), projector.projection.matrix);
  projector.textureView.viewMatrix = view.viewMatrix;
  projector.textureView.cameraMatrix = view.cameraMatrix;
  projector.textureView.viewProjection = projector.Projector::projection.matrix;
}

// Without kCollect the next rebuild would only empty the lists and gather nothing.
void ForgetProjectorGeometry(ShadowProjector& projector) {
  projector.receivers.clear();
  projector.extraBatches.clear();
  projector.flags |= ShadowProjector::kCollect;
}

std::uint32_t UpdateProjectorGeometry(ShadowProjector& projector, const std::vector<Instance*>* list1,
                                      const std::vector<Instance*>* list3) {
  // Holds the time elapsed since the last rebuild, not a moment in time. Without a timer it is 0,
  // so only an interval of 0 or less lets a rebuild happen.
  projector.lastRebuild = projector.timer != nullptr ? projector.timer->Elapsed() : 0.0;
  if ((projector.flags & ShadowProjector::kEnabled) == 0) return kNothingCollected;
  // With an interval of 0.5 and 0.3 elapsed the old lists stay, and the result below describes
  // them.
  if (projector.rebuildInterval <= static_cast<float>(projector.lastRebuild) && projector.view != nullptr) {
    if (projector.timer != nullptr) projector.timer->Start(true);
    // Both lists are emptied whatever the mode, so after a rebuild only the geometry of the
    // current mode is left.
    projector.receivers.clear();
    projector.extraBatches.clear();
    if ((projector.flags & ShadowProjector::kCollect) != 0) {
      UpdateProjectorFrustum(projector);
      if ((projector.flags & ShadowProjector::kWholeSections) != 0) {
        if (list3 != nullptr)
          for (Instance* instance : *list3)
            if ((instance->flags & (Instance::kHidden | Instance::kVisible)) == Instance::kVisible)
              CollectSections(projector, *instance);
        if (projector.receivers.size() > 2)
          std::stable_sort(projector.receivers.begin(), projector.receivers.end(),
                           [](const DeviceSection* a, const DeviceSection* b) { return LayoutOrder(a->flags, b->flags); });
      } else if (list1 != nullptr) {
        for (Instance* instance : *list1)
          if ((instance->flags & Instance::kHidden) == 0 && InstanceInProjector(projector, *instance))
            CollectTriangles(projector, *instance);
        if (projector.extraBatches.size() > 2)
          std::stable_sort(projector.extraBatches.begin(), projector.extraBatches.end(),
                           [](const ShadowTriangleBatch& a, const ShadowTriangleBatch& b) {
                             return LayoutOrder(a.word, b.word);
                           });
      }
      // Cleared even when nothing was found: the flag says that a collection is wanted, not that
      // one succeeded.
      projector.flags &= ~ShadowProjector::kCollect;
    }
  }
  // Judged by what the lists hold now, which may come from an earlier call.
  return projector.receivers.empty() && projector.extraBatches.empty() ? kNothingCollected : 0;
}
