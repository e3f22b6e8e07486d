/*
 * Draws a frame of each loaded scene by refreshing shared state once and then drawing its views
 * one after another. Lights, materials, projectors and moved matrices are settled before the first
 * view. Each view then culls instances into the scene's buckets, draws its shadow maps, and
 * flushes the buckets to the device. All views and sub-views share those buckets, so one view must
 * be flushed and drawn before another starts culling.
 */
#include "engine/scenes/scenerender.h"

#include <algorithm>
#include <memory>

#include "engine/groups/groupculling.h"
#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/lights/lightops.h"
#include "engine/lights/meshlights.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/materials/textureanimation.h"
#include "engine/meshes/meshops.h"
#include "engine/projectors/headlightlimit.h"
#include "engine/projectors/projectorops.h"
#include "engine/reflections/mapperupdate.h"
#include "engine/scenes/scenebuckets.h"
#include "engine/scenes/sceneload.h"
#include "engine/scenes/staticculltree.h"
#include "engine/shadows/shadowpass.h"
#include "engine/views/viewops.h"
#include "foundation/engine/enginetimer.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr std::uint32_t kFrustumAndProjection = 0x6;
constexpr std::uint32_t kDeviceMatrices = 0x118;
// The union of the two masks above, 0x118 | 0x6 = 0x11E; a change to either belongs here too.
constexpr std::uint32_t kMakeCurrent = 0x11E;
constexpr std::uint32_t kReflectionBits = 0x6;
constexpr std::uint32_t kMeshMovedBits = Mesh::kWorldCentreValid | Mesh::kWorldBoxValid;

// The clock texture animations of scenes that advance their own run by.
EngineTimer& AnimationTimer() {
  // Created on first use and shared by all scenes that advance animations.
  static std::unique_ptr<EngineTimer> timer = CreateEngineTimer(1);
  return *timer;
}

// Every material when the sun changed; otherwise only the materials not lit
// yet (those of an instance made after the sun last changed, which would
// draw black).
void RelightMaterials(Scene& scene) {
  Light* sun = FirstDirectionalLight(scene);
  if (sun == nullptr) return;
  // RenderScene clears these bits at the end of the frame, so one change costs one full pass over
  // the library.
  const bool sunChanged = (sun->flags & Light::kChangeBits) != 0;
  for (Material* material : GlobalMaterialLibrary().materials)
    if (sunChanged || !material->lightingCombined) CombineMaterialColours(*material, &scene, sun);
}

void PlaceAttachedOmniLights(Scene& scene) {
  if (scene.omniLightCount <= 0) return;
  for (auto& light : scene.omniLights) {
    if ((light->flags & Light::kActive) == 0 || light->attachedInstance == nullptr) continue;
    UpdateLightWorld(*light, &light->attachedInstance->worldMatrix.m, true);
  }
}

// Uses the tree only when it exists and the scene's flag asks for it; the candidates then come
// from the tree and the passed list is not read.
void CullStaticInstances(Scene& scene, View& view, std::vector<Instance*>& statics) {
  if (scene.staticCullTree != nullptr && (scene.flags & Scene::kStaticCullTree) != 0) {
    for (Instance* instance : CollectStaticCullTree(*scene.staticCullTree, view, scene.cullTreeFrame))
      CullInstanceForView(scene, view, *instance);
    // Advances per collection, not per drawn frame, so two views in one frame pass different
    // numbers to the grid.
    ++scene.cullTreeFrame;
    return;
  }
  for (Instance* instance : statics) CullInstanceForView(scene, view, *instance);
}

}  // namespace

void RenderAllScenes(bool present) {
  for (Scene* scene : SceneList()) RenderScene(*scene, present);
}

void RenderScene(Scene& scene, bool present) {
  // Reserving the counted size up front spares the buckets regrowth while culling fills them; a
  // negative count is taken as 0.
  for (int b = 0; b < Scene::kBucketCount; ++b)
    scene.buckets[b].entries.reserve(static_cast<std::size_t>(std::max(scene.bucketCounts[b], 0)));
  RelightMaterials(scene);
  PlaceAttachedOmniLights(scene);
  AnimateSceneProjectors(scene);
  LimitHeadlights(scene);
  // Done once before any view, so all views of the frame cull against the same matrices.
  for (Instance* instance : scene.moveableInstances)
    if ((instance->flags & Instance::kMatrixDirty) != 0) RefreshInstanceMatrix(*instance, nullptr);
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  if (present) device.Present(0);
  device.BeginScene(false);
  for (auto& view : scene.views) {
    // A true result skips the ordinary drawing of this view for the frame.
    if (UpdateReflectionMappers(scene, *view, scene.moveableInstances, scene.staticInstances)) continue;
    RenderSceneView(scene, *view, scene.moveableInstances, scene.staticInstances);
  }
  device.EndScene(false);
  if ((scene.flags & Scene::kAdvanceTextureAnimations) != 0)
    AdvanceTextureAnimations(GlobalMaterialLibrary(), static_cast<float>(AnimationTimer().Lap()));
  // Cleared last, after relighting and every view have had the chance to read them.
  for (auto& light : scene.directionalLights) light->flags &= ~Light::kChangeBits;
  scene.flags &= ~Scene::kOmniLightSwitched;
}

void RenderSceneView(Scene& scene, View& view, std::vector<Instance*>& moveable, std::vector<Instance*>& statics) {
  // These sub-views are drawn even when the view itself is inactive, because the active test comes
  // after them; those asked for afterwards are not.
  if ((view.flags & View::kSubViewsBefore) != 0)
    for (auto& sub : view.subViews) RenderSceneView(scene, *sub, moveable, statics);
  if ((view.flags & View::kActive) == 0) return;
  RunViewPreCallbacks(view);
  UpdateView(view, kFrustumAndProjection);
  EmptySceneBuckets(scene);
  // Restarts for each view, so after a frame it holds the count of the last view culled.
  scene.instancesTested = 0;
  for (Instance* instance : moveable) CullInstanceForView(scene, view, *instance);
  scene.groupsCulled = CullSceneGroups(scene, view, [&scene, &view](Instance& instance) {
    CullInstanceForView(scene, view, instance);
  });
  CullStaticInstances(scene, view, statics);
  DrawViewShadowMaps(scene, view);
  // Set after the shadow maps, so the main draw has this view's matrices whatever the shadow pass
  // left on the device.
  UpdateView(view, kDeviceMatrices);
  FlushSceneBuckets(scene);
  CurrentGraphicsDevice().RenderScene(&scene, &view, static_cast<std::int32_t>(scene.flags & kReflectionBits), true);
  RunViewPostCallbacks(view);
  if ((view.flags & View::kSubViewsAfter) != 0) {
    for (auto& sub : view.subViews) RenderSceneView(scene, *sub, moveable, statics);
    // The sub-views made themselves current on the device, so this view is put back.
    UpdateView(view, kMakeCurrent);
  }
}

// An instance that is hidden, outside the view's groups or culled takes its children with it. One
// marked kNotRendered only withholds its own meshes, and its children are still tested.
void CullInstanceForView(Scene& scene, View& view, Instance& instance) {
  ++scene.instancesTested;
  if ((instance.flags & Instance::kHidden) != 0 || !InstanceInVisGroups(instance, &view) ||
      !CullInstance(instance, view, nullptr))
    return;
  if ((instance.flags & Instance::kNotRendered) == 0) {
    if ((instance.flags & Instance::kMoved) != 0) {
      // Reached only by instances that pass the cull, so a moved instance out of sight keeps the
      // flag and its stale boxes until a view first sees it.
      instance.flags &= ~Instance::kMoved;
      for (auto& mesh : instance.meshes) mesh->flags &= ~kMeshMovedBits;
    }
    const bool lightsOn = scene.omniLightCount > 0;
    // Lights chosen in an earlier frame must not outlive the lamps.
    instance.lightCount = 0;
    for (auto& mesh : instance.meshes) {
      if (!CullInstance(instance, view, mesh.get()) || (mesh->flags & Mesh::kShadowObject) != 0) continue;
      if (lightsOn && (mesh->flags & Mesh::kLit) != 0)
        ChooseMeshLights(scene, &view, instance, *mesh, scene.omniLights);
      // The bucket key measures to the world box of a moveable mesh, so the box must be valid
      // before the mesh is added.
      if ((instance.flags & Instance::kMoveable) != 0 && (mesh->flags & Mesh::kWorldBoxValid) == 0)
        ComputeMeshWorldBox(*mesh, nullptr, nullptr);
      AddMeshToBucket(scene, *mesh, view.eye);
    }
  }
  for (auto& child : instance.children) CullInstanceForView(scene, view, *child);
}
