#include "engine/shadows/shadowprojector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/stagetextures.h"
#include "engine/meshes/meshops.h"
#include "engine/shadows/shadowcache.h"
#include "engine/shadows/shadowtarget.h"
#include "engine/textures/textureops.h"
#include "engine/views/viewops.h"
#include "foundation/engine/enginetimer.h"
#include "foundation/engine/texture.h"
#include "foundation/engine/texturestage.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
// A face turned up to about 95 degrees away from the projector still takes
// the map.
constexpr float kFaceTurnLimit = -0.087156f;
constexpr std::size_t kCollectionGrowth = 32;

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float PlaneDistance(const Plane& plane, const Vector3& p) { return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d; }

Shader* ChooseProjectShader(const ShadowProjector& projector, const Scene& scene) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  std::int32_t combined = 0;
  device.GetShaderVersions(nullptr, nullptr, &combined);
  const bool depth = (projector.flags & ShadowProjector::kDepthVariant) != 0;
  switch (combined) {
    case 0x202: return depth ? device.FindShader("L1SHADOWPROJECTFP") : scene.shadowProject[1];
    case 0x404:
    case 0x408:
      if (depth) return device.FindShader("L1SHADOWPROJECTFP");
      return scene.shadowMapSize < projector.textureWidth ? scene.shadowProject[1] : scene.shadowProject[2];
    default: return scene.shadowProject[0];
  }
}

int SetupProjectorView(ShadowProjector& projector, const Vector3& origin, const Vector3& direction, float size,
                       float eyeDistance) {
  if (projector.view == nullptr) {
    char name[32];
    std::snprintf(name, sizeof name, "PROJ%.3dVIEW", projector.index);
    if (CreateView(projector.scene, &projector.view, name, View::kSecondList) != 0 || projector.view == nullptr) {
      SetError(kEngineError, "Error creating view for projector %d", projector.index);
      return -1;
    }
  }
  View& view = *projector.view;
  view.clearColour = 0;
  SetViewRect(view, 0.0f, 0.0f, static_cast<float>(projector.textureWidth),
              static_cast<float>(projector.textureHeight), 0);
  view.scene = projector.scene;
  projector.eyeDistance = eyeDistance;
  SetProjectorSize(projector, size, 1.0f);
  SetProjectorDirection(projector, direction, 0.0f);
  SetProjectorOrigin(projector, origin);
  projector.flags |= ShadowProjector::kPoseChanged;
  UpdateView(view, kUpdatePose | kUpdateProjection);
  return 0;
}

std::vector<DeviceSection*> SectionsOf(Mesh& mesh) {
  std::vector<DeviceSection*> sections;
  sections.reserve(mesh.sections.size());
  for (MeshSection& section : mesh.sections) sections.push_back(&section);
  return sections;
}

// Whether the mesh lies (partly) inside the projector's frustum; planeMask
// gets the planes it crosses.
bool MeshInProjector(const ShadowProjector& projector, Mesh& mesh, std::uint32_t& planeMask) {
  constexpr std::uint32_t kReceiverMask = Mesh::kShadowReceiver;
  if ((mesh.flags & kReceiverMask) == 0) return false;
  if (mesh.instance != nullptr && (mesh.instance->flags & Instance::kNotRendered) != 0) return false;
  if ((projector.flags & ShadowProjector::kAlwaysVisible) != 0) return true;
  if ((mesh.flags & Mesh::kOutOfRange) != 0) return false;
  float x = 0, y = 0, z = 0;
  GetMeshWorldCentre(mesh, &x, &y, &z);
  const Vector3 centre{x, y, z};
  std::uint32_t mask = 0;
  for (int n = 0; n < 6; ++n) {
    const float s = PlaneDistance(projector.view->worldPlanes[n], centre);
    if (s > mesh.radius) return false;
    if (s >= -mesh.radius) mask |= 1u << n;
  }
  const std::uint32_t kept = mesh.flags & Mesh::kViewTestBits;
  ComputeMeshWorldBox(mesh, nullptr, nullptr);
  const std::uint32_t answer = TestMeshBoxAgainstView(mesh, *projector.view, nullptr);
  mesh.flags = (mesh.flags & ~Mesh::kViewTestBits) | kept;
  if ((answer & Mesh::kOutside) != 0) return false;
  planeMask = mask;
  return true;
}

bool InstanceInProjector(const ShadowProjector& projector, const Instance& instance) {
  if (!InstanceInVisGroups(instance, nullptr)) return false;
  if ((instance.flags & Instance::kHierarchySphere) == 0 || (projector.flags & ShadowProjector::kAlwaysVisible) != 0)
    return true;
  for (const Plane& plane : projector.view->worldPlanes)
    if (PlaneDistance(plane, instance.worldCentre) > instance.radius) return false;
  return true;
}

void CollectSections(ShadowProjector& projector, Instance& instance) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  for (Mesh* mesh : instance.receiverMeshes) {
    std::vector<DeviceSection*> sections = SectionsOf(*mesh);
    std::uint32_t planeMask = 0;
    if (device.UploadMeshGeometry(sections, mesh->flags) != 1 || !MeshInProjector(projector, *mesh, planeMask))
      continue;
    for (MeshSection& section : mesh->sections) {
      if ((section.flags & MeshSection::kEmissive) != 0) continue;
      if (projector.receivers.size() == projector.receivers.capacity())
        projector.receivers.reserve(projector.receivers.size() + kCollectionGrowth);
      projector.receivers.push_back(&section);
    }
  }
}

ShadowTriangleBatch& BatchFor(ShadowProjector& projector, MeshSection& section) {
  for (ShadowTriangleBatch& batch : projector.extraBatches)
    if (batch.section == &section) return batch;
  ShadowTriangleBatch batch;
  batch.section = &section;
  batch.word = section.flags;
  projector.extraBatches.push_back(std::move(batch));
  return projector.extraBatches.back();
}

void CollectTriangles(ShadowProjector& projector, Instance& instance) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  const Vector3 towards{-projector.direction.x, -projector.direction.y, -projector.direction.z};
  for (Mesh* mesh : instance.receiverMeshes) {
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
      for (int n = 0; n < 6 && !beyond; ++n)
        beyond = (planeMask & (1u << n)) != 0 && PlaneDistance(projector.view->worldPlanes[n], centre) > face.radius;
      if (beyond) continue;
      const Plane& plane = mesh->planes[static_cast<std::size_t>(face.plane)];
      Vector3 normal;
      Matrix4::TransformNormal(Vector3{plane.a, plane.b, plane.c}, normal, world);
      if (Dot(normal, towards) < kFaceTurnLimit || Dot(normal, centre) > Dot(normal, projector.position)) continue;
      ShadowTriangleBatch& batch = BatchFor(projector, section);
      batch.indices.insert(batch.indices.end(), std::begin(face.indices), std::end(face.indices));
      batch.indexCount = static_cast<std::int32_t>(batch.indices.size());
    }
  }
}

// Sections of the 88-byte layout go after all others.
bool LayoutOrder(std::uint32_t a, std::uint32_t b) {
  return (a & MeshSection::kVertices88) == 0 && (b & MeshSection::kVertices88) != 0;
}

}  // namespace

ShadowProjector::ShadowProjector() { ClearError(); }
ShadowProjector::~ShadowProjector() = default;

void SetProjectorSize(ShadowProjector& projector, float size, float aspect) {
  projector.size = 2.0f * size;
  projector.fieldOfView = 2.0f * std::fabs(std::atan2(1.3f * size * aspect, projector.eyeDistance));
  if (projector.view != nullptr) {
    SetViewClip(*projector.view, projector.eyeDistance - 2.5f * size, projector.eyeDistance + 150.0f * size, 0);
    SetViewFOV(*projector.view, projector.fieldOfView, projector.fieldOfView,
               View::kAspectFromFieldOfView | kViewFovForce);
  }
  projector.flags |= ShadowProjector::kPoseChanged;
}

void SetProjectorDirection(ShadowProjector& projector, const Vector3& direction, float roll) {
  if (projector.view == nullptr) return;
  const float length = std::sqrt(Dot(direction, direction));
  projector.direction = length > 0.0f && std::isfinite(length)
                            ? Vector3{direction.x / length, direction.y / length, direction.z / length}
                            : Vector3{};
  Transform turn;
  turn.SetAngles(kHalfPi, 0.0f, roll);
  Matrix4::TransformNormal(projector.direction, projector.up, turn.m);
  const Vector3& d = projector.direction;
  SetViewOrientation(*projector.view, std::asin(std::clamp(d.y, -1.0f, 1.0f)), std::atan2(-d.x, d.z), roll);
  projector.flags |= ShadowProjector::kPoseChanged;
}

void SetProjectorOrigin(ShadowProjector& projector, const Vector3& origin) {
  if (projector.view == nullptr) return;
  projector.origin = origin;
  const Vector3& d = projector.direction;
  const float e = projector.eyeDistance;
  SetViewPosition(*projector.view, d.x * e - origin.x, d.y * e - origin.y, d.z * e - origin.z);
  projector.position = origin;
  projector.flags |= ShadowProjector::kPoseChanged;
}

int CreateShadowProjector(ShadowProjector& projector, std::int32_t index, Scene& scene, const Vector3& origin,
                          const Vector3& direction, float size, float eyeDistance, std::int32_t width,
                          std::int32_t height, std::uint32_t flags) {
  if ((projector.flags & ShadowProjector::kLoaded) != 0) return 0;
  projector.index = index;
  projector.textureWidth = width > 0 ? width : 64;
  projector.textureHeight = height > 0 ? height : 64;
  projector.flags |= flags;
  projector.scene = &scene;
  projector.shader = ChooseProjectShader(projector, scene);
  if (SetupProjectorView(projector, origin, direction, size, eyeDistance) != 0) return -1;
  projector.receivers.reserve(kCollectionGrowth);
  projector.extraBatches.reserve(kCollectionGrowth);
  projector.timer = CreateEngineTimer(1);
  projector.timer->Start(true);
  projector.projection.view = &projector.textureView;
  projector.projection.flags = ProjectionObject::kWithViewProjection;
  if ((flags & ShadowProjector::kTargetNotOwned) == 0) {
    std::int32_t levels = 1;
    ReduceTextureSize(projector.textureWidth, projector.textureHeight, levels, -1);
    projector.map = new TextureStage();
    if (AllocateProjectorTarget(projector, false) != 0) return -1;
  }
  projector.flags |= ShadowProjector::kLoaded | ShadowProjector::kCollect;
  return 0;
}

void DestroyShadowProjector(ShadowProjector& projector) {
  // The scene's unload may have destroyed its views already.
  if (projector.view != nullptr && projector.scene != nullptr) {
    const auto& views = projector.scene->secondViews;
    const bool listed = std::any_of(views.begin(), views.end(),
                                    [&projector](const std::unique_ptr<View>& v) { return v.get() == projector.view; });
    if (listed) DestroyView(projector.scene, projector.view);
  }
  projector.view = nullptr;
  projector.receivers.clear();
  projector.extraBatches.clear();
  if ((projector.flags & ShadowProjector::kTargetNotOwned) == 0) FreeRenderTargetStage(projector.map);
  projector.map = nullptr;
  projector.texture = nullptr;
  projector.projection.texture = nullptr;
  projector.timer.reset();
}

void UpdateProjectorFrustum(ShadowProjector& projector) {
  if ((projector.flags & ShadowProjector::kPoseChanged) == 0 || projector.view == nullptr) return;
  projector.flags &= ~ShadowProjector::kPoseChanged;
  View& view = *projector.view;
  UpdateView(view, kUpdatePose | kUpdateProjection);
  const float w = static_cast<float>(std::max(view.width, 1));
  const float h = static_cast<float>(std::max(view.height, 1));
  Matrix4 bias{};
  bias.m[0][0] = 0.5f;
  bias.m[1][1] = -0.5f;
  bias.m[3][0] = 0.5f + 0.5f / w;
  bias.m[3][1] = 0.5f + 0.5f / h;
  bias.m[3][2] = 1.0f;
  bias.m[3][3] = 1.0f;
  Matrix4::Multiply(view.projection, bias, projector.projection.matrix);
  projector.textureView.viewMatrix = view.viewMatrix;
  projector.textureView.cameraMatrix = view.cameraMatrix;
  Matrix4::Multiply(view.viewProjection, bias, projector.textureView.viewProjection);
  const float tx = std::tan(view.fovHorizontal * 0.5f), ty = std::tan(view.fovVertical * 0.5f);
  const float n = view.nearDistance, f = view.farDistance;
  const float nw = n * tx, nh = n * ty, fw = f * tx, fh = f * ty;
  const Vector3 local[8] = {{-nw, nh, n},  {-fw, fh, f}, {-fw, -fh, f}, {-nw, -nh, n},
                            {nw, nh, n},   {nw, -nh, n}, {fw, -fh, f},  {fw, fh, f}};
  for (int c = 0; c < 8; ++c) Matrix4::TransformPoint(local[c], projector.corners[c], view.cameraMatrix);
}

bool IsProjectorInView(ShadowProjector& projector, const View& view, bool shadowPass) {
  if ((projector.flags & ShadowProjector::kAlwaysVisible) != 0) return true;
  if ((projector.flags & ShadowProjector::kEnabled) == 0 || projector.view == nullptr) return false;
  const float distanceSq = (projector.position - view.eye).LengthSquared();
  projector.lastDistanceSq = distanceSq;
  const float scale = view.lodMultiplier;
  const float range = projector.range * scale;
  if (distanceSq > range * range) return false;
  if (shadowPass && projector.scene != nullptr) {
    const float shadowRange = projector.scene->maxShadowRange * scale;
    if (distanceSq > shadowRange * shadowRange) return false;
  }
  UpdateProjectorFrustum(projector);
  for (const Plane& plane : view.worldPlanes) {
    int outside = 0;
    while (outside < 8 && PlaneDistance(plane, projector.corners[outside]) > 0.0f) ++outside;
    if (outside == 0) continue;
    return outside < 8;
  }
  return true;
}

int AttachShadowTarget(ShadowProjector& projector, const View& view, std::int32_t sizeLimit) {
  if (projector.scene == nullptr) return -1;
  const float distanceSq = (projector.position - view.eye).LengthSquared();
  std::int32_t level = -1, slot = -1;
  TextureStage* target = FindShadowCacheTarget(*projector.scene, distanceSq, sizeLimit, &level, &slot);
  if (target == nullptr || target->surface == nullptr) return -1;
  projector.cacheLevel = level;
  projector.cacheSlot = slot;
  projector.flags |= ShadowProjector::kHasTarget | ShadowProjector::kPoseChanged;
  projector.map = target;
  projector.texture = target->surface;
  projector.projection.texture = target->surface;
  if (projector.view != nullptr) projector.view->renderTarget = target->surface;
  const std::int32_t width = target->surface->width;
  if (width == projector.textureWidth) return 0;
  projector.textureWidth = width;
  projector.textureHeight = width;
  if (projector.view != nullptr)
    SetViewRect(*projector.view, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(width), 0);
  return -2;
}

int AllocateProjectorTarget(ShadowProjector& projector, bool /*keepFormat*/) {
  if ((projector.flags & ShadowProjector::kHasTarget) != 0) return 0;
  if (projector.map == nullptr) projector.map = new TextureStage();
  TextureStage& stage = *projector.map;
  // A map whose device copy alone went keeps its frame: the device makes the
  // copy again when the map is next drawn into.
  if (stage.textures == nullptr) {
    char name[32];
    std::snprintf(name, sizeof name, "PROJ%.3dTEX", projector.index);
    const std::int32_t format =
        CurrentGraphicsDevice().GetRenderTargetFormat(2, (projector.flags & ShadowProjector::kDepthVariant) != 0);
    if (MakeRenderTargetStage(stage, name, projector.textureWidth, projector.textureHeight, format) != 0) {
      SetError(kEngineError, "Error allocating projector target surface");
      return -1;
    }
  }
  projector.texture = stage.surface;
  projector.projection.texture = stage.surface;
  if (projector.view != nullptr) projector.view->renderTarget = stage.surface;
  projector.flags |= ShadowProjector::kPoseChanged | ShadowProjector::kHasTarget;
  return 0;
}

void ReleaseProjectorTarget(ShadowProjector& projector, bool keep) {
  if ((projector.flags & ShadowProjector::kHasTarget) == 0) return;
  if (keep) {
    if (projector.texture != nullptr) CurrentGraphicsDevice().ReleaseVideoTexture(projector.texture, true);
  } else if ((projector.flags & ShadowProjector::kTargetNotOwned) == 0 && projector.map != nullptr) {
    if (projector.map->textures != nullptr) DropTextureArray(projector.map->textures);
    projector.map->textures = nullptr;
    projector.map->surface = nullptr;
    projector.texture = nullptr;
    projector.projection.texture = nullptr;
  }
  projector.flags &= ~ShadowProjector::kHasTarget;
}

void InvalidateProjectorTarget(ShadowProjector& projector) {
  ReleaseProjectorTarget(projector, true);
  projector.flags |= ShadowProjector::kCollect;
}

void ForgetProjectorGeometry(ShadowProjector& projector) {
  projector.receivers.clear();
  projector.extraBatches.clear();
  projector.flags |= ShadowProjector::kCollect;
}

std::uint32_t UpdateProjectorGeometry(ShadowProjector& projector, const std::vector<Instance*>* list1,
                                      const std::vector<Instance*>* list3) {
  projector.lastRebuild = projector.timer != nullptr ? projector.timer->Elapsed() : 0.0;
  if ((projector.flags & ShadowProjector::kEnabled) == 0) return kNothingCollected;
  if (projector.rebuildInterval <= static_cast<float>(projector.lastRebuild) && projector.view != nullptr) {
    if (projector.timer != nullptr) projector.timer->Start(true);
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
      projector.flags &= ~ShadowProjector::kCollect;
    }
  }
  return projector.receivers.empty() && projector.extraBatches.empty() ? kNothingCollected : 0;
}
