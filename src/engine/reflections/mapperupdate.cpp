/*
 * Redraws reflection maps around the viewing eye. UpdateReflectionMappers sends each mapper one of
 * two ways: UpdateMapper queues the meshes of the mapper's own reflectors and draws those, while
 * UpdateSceneDrawnMapper renders the scene's instances into the faces of a six-view map. Both
 * first move the mapper to the viewing eye and make sure it has a target, and both end by running
 * the first view's post callbacks and setting kDrawn. The reflector meshes pass through the
 * scene's shared buckets, which are emptied before they are filled.
 */
#include "engine/reflections/mapperupdate.h"

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/mesh.h"
#include "engine/projectors/projectorview.h"
#include "engine/reflections/reflectionmappers.h"
#include "engine/scenes/scenebuckets.h"
#include "engine/scenes/scenerender.h"
#include "engine/views/viewops.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr std::uint32_t kMapperViewUpdate = 0x11e;
constexpr std::int32_t kReflectionPassMode = 8;
// A scene with this flag leaves its views to its own pass.
constexpr std::uint32_t kNoSceneDrawnMappers = 0x20;
// The face of a scene-drawn six-face map that is never drawn.
constexpr std::size_t kUndrawnFace = 3;

// The mesh must come within reach of the probe and lie inside its detail range from the mapper.
// With lodIn 50, lodOut 200 and rangeScale 1.5 it is taken from 75 up to just under 300;
// kReflectNoLod lifts the lower bound but not the upper. A mapper mask of 0 takes any mesh.
bool MeshReflected(const ReflectionMapper& mapper, const Mesh& mesh, const Vector3& probe, float rangeScale) {
  if (mapper.meshMask != 0 && (mesh.flags & mapper.meshMask) == 0) return false;
  const float r = mesh.radius;
  const float t = (mesh.worldCentre - mapper.position).Length();
  return (mesh.worldCentre - probe).Length() < mapper.reach + r && t < mesh.lodOut * rangeScale &&
         ((mesh.flags & Mesh::kReflectNoLod) != 0 || t >= mesh.lodIn * rangeScale);
}

void DrawBins(Scene& scene, View& view, std::int32_t mode, bool clear) {
  CurrentGraphicsDevice().RenderScene(&scene, &view, mode, clear);
}

}  // namespace

// Relies on mapper.position already being set for this update, since the distances and the bucket
// entries are measured from it.
std::int32_t QueueReflectorMeshes(ReflectionMapper& mapper, Scene& scene, const View& viewingView) {
  EmptySceneBuckets(scene);
  const Vector3 probe = viewingView.sphereCentre;
  const float rangeScale = viewingView.lodMultiplier;
  const float halfFar = viewingView.farDistance / 2.0f;
  std::int32_t queued = 0;
  for (Instance* reflector : mapper.reflectors) {
    if (!InstanceInVisGroups(*reflector, &viewingView)) continue;
    for (auto& mesh : reflector->meshes) {
      const float t = (mesh->worldCentre - mapper.position).Length();
      // The nearest point of the mesh's sphere counts: with a far distance of 1000, a mesh of
      // radius 20 at 515 gives 495 < 500 and is kept.
      if (!(t - mesh->radius < halfFar) || !MeshReflected(mapper, *mesh, probe, rangeScale)) continue;
      AddMeshToBucket(scene, *mesh, mapper.position);
      ++queued;
    }
  }
  return queued;
}

void UpdateMapper(ReflectionMapper& mapper, Scene& scene, View& viewingView) {
  if ((mapper.flags & ReflectionMapper::kActive) == 0) return;
  if (mapper.timer && mapper.timer->Elapsed() < mapper.updateRate) return;
  // Restarted before the checks below, so an update that stops early still waits a full updateRate
  // before the next try.
  if (mapper.timer) mapper.timer->Restart();
  // A map that neither tracks moves nor asks for constant redrawing is drawn once and then kept.
  if ((mapper.flags & (ReflectionMapper::kTrackingMoves | ReflectionMapper::kRedrawAlways)) == 0 &&
      (mapper.flags & ReflectionMapper::kDrawn) != 0)
    return;
  const bool planar = (mapper.flags & ReflectionMapper::kPlanar) != 0;
  mapper.position = viewingView.eye;
  if (planar) mapper.reach = viewingView.sphereRadius;
  if (AllocateMapperTarget(mapper, false) != 0) return;
  View& first = *mapper.views.front();
  const bool withReflectors = !mapper.reflectors.empty();
  // With no reflectors and no callbacks nothing could be put into the map, so kDrawn stays clear.
  if (!withReflectors && first.preCallbacks.empty()) return;
  if (withReflectors) {
    // Queued once, ahead of the passes; all faces of a map draw from these same buckets.
    QueueReflectorMeshes(mapper, scene, viewingView);
    FlushSceneBuckets(scene);
  }
  // Views take their position negated.
  const Vector3 eye = -mapper.position;
  if (planar) {
    float x = 0, y = 0, z = 0, a = 0, b = 0, c = 0;
    GetViewPose(viewingView, &x, &y, &z, &a, &b, &c);
    SetViewPose(first, x, y, z, a, b, c);
    UpdateView(first, kMapperViewUpdate);
    RunViewPreCallbacks(first);
    if (withReflectors) {
      // The callbacks have just run and may have drawn into the map, so this pass must not clear
      // it.
      first.flags &= ~View::kClearTarget;
      DrawBins(scene, first, kReflectionPassMode, true);
    }
    // Needs the view updated above. The matrix is written directly, so its identity flag has to be
    // taken off by hand.
    Matrix4::Multiply(first.viewProjection, TextureBias(first), mapper.textureMatrix.m);
    mapper.textureMatrix.flags &= ~EngineMatrix::kIdentity;
  } else if (withReflectors) {
    for (std::size_t face = 0; face < mapper.views.size(); ++face) {
      View& view = *mapper.views[face];
      SetViewPosition(view, eye.x, eye.y, eye.z);
      UpdateView(view, kMapperViewUpdate);
      // The final argument is true for the last face alone, face 5 of 0 to 5 when there are six
      // views.
      DrawBins(scene, view, 0, face + 1 == mapper.views.size());
    }
  }
  CurrentGraphicsDevice().SetRenderTarget(nullptr, nullptr);
  RunViewPostCallbacks(first);
  mapper.flags |= ReflectionMapper::kDrawn;
}

// Has no timer and no kDrawn check, so an active mapper is drawn again at every call.
void UpdateSceneDrawnMapper(ReflectionMapper& mapper, Scene& scene, View& viewingView,
                            std::vector<Instance*>& moving, std::vector<Instance*>& statics) {
  if ((mapper.flags & ReflectionMapper::kActive) == 0) return;
  mapper.position = viewingView.eye;
  if ((mapper.flags & ReflectionMapper::kPlanar) != 0) mapper.reach = viewingView.sphereRadius;
  if (AllocateMapperTarget(mapper, false) != 0) return;
  if (mapper.viewCount == 6) {
    for (std::size_t face = 0; face < mapper.views.size(); ++face) {
      View& view = *mapper.views[face];
      // A skipped face is not rendered, so nothing new reaches it in this update.
      if (face == kUndrawnFace || (view.flags & View::kActive) == 0) continue;
      SetViewPose(view, -mapper.position.x, -mapper.position.y, -mapper.position.z, -mapper.angles.x,
                  -mapper.angles.y, -mapper.angles.z);
      UpdateView(view, kMapperViewUpdate);
      RenderSceneView(scene, view, moving, statics);
    }
  }
  CurrentGraphicsDevice().SetRenderTarget(nullptr, nullptr);
  RunViewPostCallbacks(*mapper.views.front());
  mapper.flags |= ReflectionMapper::kDrawn;
}

// The result is true as soon as one scene-drawn mapper has been handed on, even if its update
// returned early.
bool UpdateReflectionMappers(Scene& scene, View& viewingView, std::vector<Instance*>& moving,
                             std::vector<Instance*>& statics) {
  bool drewView = false;
  for (auto& mapper : ReflectionMappers()) {
    if ((mapper->flags & ReflectionMapper::kSceneDrawn) == 0) {
      UpdateMapper(*mapper, scene, viewingView);
    } else if ((scene.flags & kNoSceneDrawnMappers) == 0) {
      UpdateSceneDrawnMapper(*mapper, scene, viewingView, moving, statics);
      drewView = true;
    }
  }
  return drewView;
}
