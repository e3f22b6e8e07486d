/*
 * Draws the shadow maps for one view, then tells the device shadow by shadow whether there is
 * anything to project. DrawViewShadowMaps sorts the scene's two lists and sends each entry through
 * UpdateShadow, which draws into the shadow's own target or, for a sub-shadow, into its parent's.
 * The two stages talk through flags: kRendered and kDirty on the shadow, kPreparing,
 * kTargetAllocated and kCollect on the projector. The maps must come first, because
 * PrepareShadowProjection turns away an enabled shadow whose projector is still preparing.
 */
#include "engine/shadows/shadowpass.h"

#include <algorithm>
#include <cmath>

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/meshops.h"
#include "engine/projectors/projectorops.h"
#include "engine/projectors/projectortarget.h"
#include "engine/projectors/projectorview.h"
#include "engine/scenes/sceneload.h"
#include "engine/shadows/shadowcache.h"
#include "engine/views/viewops.h"
#include "foundation/engine/enginetimer.h"
#include "gfxdevice/scenedrawlinks.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr std::uint32_t kAlphaOnly = 0x8;
constexpr std::uint32_t kAllChannels = 0xF;

// The projector whose map the shadow lands in: its own, else its parent's. Null when neither
// exists, so callers must test the result.
ShadowProjector* MapProjector(SceneShadow& shadow) {
  if (shadow.projector) return shadow.projector.get();
  return shadow.parent != nullptr ? shadow.parent->projector.get() : nullptr;
}

Instance* CasterInstance(const SceneShadow& shadow) { return shadow.casterInstance; }

bool CasterHidden(const SceneShadow& shadow) {
  const Instance* instance = CasterInstance(shadow);
  return instance != nullptr && (instance->flags & Instance::kHidden) != 0;
}

// A shadow without a caster counts as in range; UpdateShadow turns those away by itself.
bool CasterOutOfRange(const SceneShadow& shadow) {
  return shadow.caster != nullptr && (shadow.caster->flags & Mesh::kOutOfRange) != 0;
}

// Draws the caster as seen from the given projector, which for a sub-shadow is the parent's.
// Nothing is cleared here, so several casters can share one map. The caster must not be null;
// UpdateShadow checks that before any path leads here.
void DrawCaster(ShadowProjector& projector, SceneShadow& shadow) {
  std::vector<DeviceSection*> sections;
  sections.reserve(shadow.caster->sections.size());
  for (MeshSection& section : shadow.caster->sections) sections.push_back(&section);
  ProjectionObject seenFrom;
  seenFrom.view = projector.view;
  const std::uint32_t drawFlags =
      (shadow.flags & SceneShadow::kTextureShadow) != 0 ? vornGraphicsDevice::kAlphaTestedCaster : 0;
  CurrentGraphicsDevice().DrawShadowCaster(&seenFrom, sections, shadow.caster->flags, shadow.shader, drawFlags);
}

// The map of a shadow with its own projector, drawn when the projector sees
// the view and a target is found.
void DrawOwnMap(SceneShadow& shadow, View& view) {
  ShadowProjector& projector = *shadow.projector;
  // The pose is brought up to date first, so the visibility test and the drawing both see where
  // the caster is now.
  UpdateShadowProjector(shadow);
  // Set before the tests that may return early. A map that is not drawn this time leaves the flag
  // standing, and PrepareShadowProjection then refuses the shadow unless it is forced.
  projector.flags |= ShadowProjector::kPreparing;
  if (IsProjectorInView(projector, &view, true) == 0) return;
  int target = 0;
  // A projector that does not own its texture has to get one for each drawing, so the allocated
  // flag of an earlier pass is dropped before asking.
  if ((projector.flags & ShadowProjector::kTextureNotOwned) != 0) {
    projector.flags &= ~ShadowProjector::kTargetAllocated;
    target = AttachShadowTarget(projector, view, shadow.width);
  } else {
    target = AllocateProjectorTarget(projector, true);
  }
  // Only -1 ends the drawing. With -2 it goes on, after the project shader has been chosen for the
  // width of the target.
  if (target == -1) return;
  // Target and pose are both settled by now, so the device record receives the matching texture
  // and matrix.
  ShareShadowProjection(projector);
  if (target == -2) ChooseShadowProjectShader(shadow, projector.textureWidth);
  projector.flags &= ~ShadowProjector::kPreparing;
  UpdateView(*projector.view, kUpdateTarget | kUpdateViewport);
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  // The map is wiped once, before its owner draws. Sub-shadows draw later without clearing, which
  // adds their shapes to this one.
  device.ClearTarget(projector.view->clearColour);
  DrawCaster(projector, shadow);
  shadow.flags |= SceneShadow::kRendered;
  // Counted against shadowMapLimit in UpdateShadow. Drawings of sub-shadows into a parent's map
  // are not counted.
  ++shadow.scene->shadowMapsDrawn;
}

template <class Visit>
void ForEachListed(Scene& scene, Visit visit) {
  for (std::vector<ShadowItem*>* list : {&scene.staticShadows, &scene.dynamicShadows})
    for (ShadowItem* item : *list) visit(*static_cast<SceneShadow*>(item));
}

}  // namespace

// For a directional light the projector is aimed along the light, centred on the caster and sized
// by its radius. kDirty is set in every case, even without a caster or projector, and makes
// PrepareShadowProjection collect the receivers again.
void UpdateShadowProjector(SceneShadow& shadow) {
  if (shadow.caster != nullptr) {
    GetMeshWorldCentre(*shadow.caster, &shadow.casterPosition.x, &shadow.casterPosition.y, &shadow.casterPosition.z);
  }
  ShadowProjector* projector = shadow.projector.get();
  if (projector != nullptr && shadow.light != nullptr && shadow.light->type == Light::kDirectional &&
      shadow.caster != nullptr) {
    const bool common = (shadow.flags & SceneShadow::kCommonDirection) != 0;
    SetProjectorDirection(*projector, common ? shadow.direction : shadow.light->worldDirection, 0.0f);
    SetProjectorOrigin(*projector, shadow.casterPosition);
    SetProjectorSize(*projector, shadow.caster->radius, 1.0f);
    // One update after direction, origin and size are all in place. The target is left out because
    // DrawOwnMap finds it only later and updates it there.
    UpdateView(*projector->view, kUpdatePose | kUpdateProjection | kUpdateViewport);
  }
  shadow.flags |= SceneShadow::kDirty;
}

// Replaces the projector's shader only when the scene blurs its shadows and the device reports one
// of two shader versions; otherwise the shader stays as it was. The result is 0 either way.
int ChooseShadowProjectShader(SceneShadow& shadow, std::int32_t textureWidth) {
  if (shadow.scene == nullptr || !shadow.projector || (shadow.scene->flags & Scene::kBlurredShadows) == 0) return 0;
  std::int32_t combined = 0;
  CurrentGraphicsDevice().GetShaderVersions(nullptr, nullptr, &combined);
  if (combined != 0x404 && combined != 0x408) return 0;
  const Scene& scene = *shadow.scene;
  // With shadowMapSize 512, a texture 512 or 256 wide gets level 2 and one 1024 wide gets level 1.
  const int level = textureWidth <= scene.shadowMapSize ? 2 : 1;
  const bool own = (shadow.flags & SceneShadow::kOwnTexture) != 0;
  shadow.projector->shader = own ? scene.shadowProjectAmbient[level] : scene.shadowProject[level];
  return 0;
}

// The early returns skip the sub-shadows. A shadow that gets past them visits its children even
// when its own map was kept or held back by the limit.
int UpdateShadow(SceneShadow& shadow, View& view) {
  Instance* instance = CasterInstance(shadow);
  if (shadow.caster == nullptr || (!shadow.projector && shadow.parent == nullptr)) return -2;
  // With kDirty cleared and kOutsideGroups set, PrepareShadowProjection neither collects triangles
  // from the static receivers nor reuses the old ones.
  if (instance != nullptr && !InstanceInVisGroups(*instance, &view)) {
    shadow.flags |= SceneShadow::kOutsideGroups;
    shadow.flags &= ~SceneShadow::kDirty;
    return -2;
  }
  shadow.flags &= ~SceneShadow::kOutsideGroups;
  const bool sub = (shadow.flags & SceneShadow::kSubShadow) != 0;
  // A forced shadow skips the enabled, suspended and range tests, and keeps kRendered, so a map it
  // already has is not drawn again.
  if ((shadow.flags & SceneShadow::kForced) == 0) {
    if ((shadow.flags & SceneShadow::kEnabled) == 0) return -2;
    // A suspended shadow draws no map, but its projector goes on following the caster.
    // PrepareShadowProjection accepts such a shadow without an allocated target.
    if ((shadow.flags & SceneShadow::kSuspended) != 0 && !sub) {
      if (!CasterOutOfRange(shadow)) UpdateShadowProjector(shadow);
      return 0;
    }
    // A static shadow keeps its map while its light keeps its direction.
    const bool lightTurned = shadow.light != nullptr && (shadow.light->flags & Light::kDirectionChanged) != 0;
    if ((shadow.flags & SceneShadow::kStatic) == 0 || lightTurned) shadow.flags &= ~SceneShadow::kRendered;
    // Tested after kRendered was dropped, so a static shadow whose light turned while its caster
    // was out of range is still redrawn once the caster is back.
    if (CasterOutOfRange(shadow)) return -2;
  }
  int result = 0;
  if ((shadow.flags & SceneShadow::kRendered) != 0 || CasterHidden(shadow)) {
    result = -2;
  } else {
    Scene& scene = *shadow.scene;
    // With a limit of 4, a fifth static shadow finds four maps drawn and is passed over. It still
    // lacks kRendered, so it tries again next pass, when the first four keep their maps and no
    // longer count.
    const bool limited = (shadow.flags & SceneShadow::kStatic) != 0 && scene.shadowMapsDrawn >= scene.shadowMapLimit;
    if (limited) {
    } else if (sub && shadow.parent != nullptr) {
      // The parent's map must have a target and be finished, that is, already cleared and drawn by
      // its owner.
      ShadowProjector* parentProjector = shadow.parent->projector.get();
      if (parentProjector != nullptr && (parentProjector->flags & ShadowProjector::kTargetAllocated) != 0 &&
          (parentProjector->flags & ShadowProjector::kPreparing) == 0) {
        DrawCaster(*parentProjector, shadow);
        shadow.flags |= SceneShadow::kRendered;
      }
    } else if (shadow.projector && scene.shadowMapLimit > 0) {
      // A limit of zero or less stops every shadow with its own projector here, dynamic ones
      // included.
      DrawOwnMap(shadow, view);
    }
  }
  // Children come after the parent's own drawing because its clear would wipe out their shapes.
  // Their results are ignored.
  for (auto& child : shadow.children) UpdateShadow(*child, view);
  return result;
}

// The distances are those stored by the last visibility test before this sort; DrawOwnMap measures
// again only afterwards.
void SortDynamicShadows(Scene& scene) {
  auto key = [](const ShadowItem* item) {
    ShadowProjector* projector = MapProjector(*static_cast<SceneShadow*>(const_cast<ShadowItem*>(item)));
    const float distance = projector != nullptr ? projector->lastDistanceSq : INFINITY;
    // NaN becomes infinity, since NaN compares false with everything and would give the sort an
    // inconsistent order.
    return std::isfinite(distance) ? distance : INFINITY;
  };
  std::stable_sort(scene.dynamicShadows.begin(), scene.dynamicShadows.end(),
                   [&key](const ShadowItem* a, const ShadowItem* b) {
                     const float ka = key(a), kb = key(b);
                     return ka < kb || (std::isfinite(ka) && !std::isfinite(kb));
                   });
}

// Distances are measured once into eyeDistanceSq and only compared while sorting. Squares order
// the same as lengths: a centre at (3, 4, 0) seen from the origin counts as 25.
void SortStaticShadows(Scene& scene, const View& view) {
  for (ShadowItem* item : scene.staticShadows) {
    auto& shadow = *static_cast<SceneShadow*>(item);
    Vector3 centre;
    if (shadow.caster != nullptr) GetMeshWorldCentre(*shadow.caster, &centre.x, &centre.y, &centre.z);
    const float distanceSq = (centre - view.eye).LengthSquared();
    shadow.eyeDistanceSq = shadow.caster != nullptr && std::isfinite(distanceSq) ? distanceSq : INFINITY;
  }
  // The shadows' numbers settle ties, so the order is the same every pass.
  std::sort(scene.staticShadows.begin(), scene.staticShadows.end(), [](const ShadowItem* a, const ShadowItem* b) {
    const auto& sa = *static_cast<const SceneShadow*>(a);
    const auto& sb = *static_cast<const SceneShadow*>(b);
    return sa.eyeDistanceSq < sb.eyeDistanceSq || (sa.eyeDistanceSq == sb.eyeDistanceSq && sa.id < sb.id);
  });
}

void DrawViewShadowMaps(Scene& scene, View& view) {
  if ((view.flags & View::kDrawShadows) == 0 || (scene.flags & Scene::kAnyShadows) == 0) return;
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  ScaleShadowCacheRanges(scene, view.lodMultiplier);
  // The count starts anew for each view, so the limit holds per view and not per frame.
  scene.shadowMapsDrawn = 0;
  ResetShadowCache(scene);
  // The write mask is device state that outlasts this function. An early return added between here
  // and the restoring call would leave later drawing without colour.
  device.SetColorWriteMask(kAlphaOnly);
  // Static shadows go first so that they meet the map limit before dynamic maps have raised the
  // count.
  if ((scene.flags & Scene::kStaticShadows) != 0) {
    SortStaticShadows(scene, view);
    for (ShadowItem* item : scene.staticShadows) UpdateShadow(*static_cast<SceneShadow*>(item), view);
  }
  if ((scene.flags & Scene::kDynamicShadows) != 0) {
    SortDynamicShadows(scene);
    for (ShadowItem* item : scene.dynamicShadows) UpdateShadow(*static_cast<SceneShadow*>(item), view);
  }
  device.SetColorWriteMask(kAllChannels);
}

std::uint32_t PrepareShadowProjection(SceneShadow& shadow, std::vector<Instance*>& staticReceivers,
                                      std::vector<Instance*>* dynamicReceivers) {
  if ((shadow.flags & SceneShadow::kSubShadow) != 0) return 0;
  if (!shadow.projector) return kNothingToProject;
  ShadowProjector& projector = *shadow.projector;
  ShareShadowProjection(projector);
  // Only a suspended shadow may go on without a target.
  if ((shadow.flags & SceneShadow::kSuspended) == 0 && (projector.flags & ShadowProjector::kTargetAllocated) == 0)
    return kNothingToProject;
  // Forcing works once: it needs a drawn map, and the flag is taken away here, so the usual tests
  // decide from the next call on.
  if ((shadow.flags & SceneShadow::kForced) != 0) {
    if ((shadow.flags & SceneShadow::kRendered) == 0) return kNothingToProject;
    shadow.flags &= ~SceneShadow::kForced;
  } else if ((shadow.flags & SceneShadow::kEnabled) == 0 || (projector.flags & ShadowProjector::kPreparing) != 0 ||
             CasterHidden(shadow) || CasterOutOfRange(shadow)) {
    return kNothingToProject;
  }
  std::uint32_t sections = kNothingCollected;
  if (dynamicReceivers != nullptr && (shadow.flags & SceneShadow::kDynamic) != 0) {
    if (!dynamicReceivers->empty()) {
      // Whole-section mode is switched on for this one call and off again below, or the static
      // receivers would be collected in the wrong mode.
      projector.flags |= ShadowProjector::kWholeSections | ShadowProjector::kCollect;
      sections = UpdateProjectorGeometry(projector, nullptr, dynamicReceivers);
    }
    projector.flags &= ~ShadowProjector::kWholeSections;
  }
  if ((shadow.flags & SceneShadow::kDirty) != 0) {
    projector.flags |= ShadowProjector::kCollect;
    const std::uint32_t triangles = UpdateProjectorGeometry(projector, &staticReceivers, nullptr);
    // kCollect is cleared only when a collection really ran. If the rebuild interval held it back,
    // the shadow stays dirty and the next call tries again.
    if ((projector.flags & ShadowProjector::kCollect) == 0) {
      projector.flags &= ~ShadowProjector::kAlwaysVisible;
      shadow.flags &= ~(SceneShadow::kDirty | SceneShadow::kForced);
    }
    if (triangles != kNothingCollected) return 0;
  } else if (!projector.extraBatches.empty() && (shadow.flags & SceneShadow::kOutsideGroups) == 0) {
    // The projector has not been updated since the last collection, so the triangles gathered then
    // still serve.
    return 0;
  }
  // No static triangles were found, so the sections of the dynamic receivers alone decide.
  return sections != kNothingCollected ? 0 : kNothingToProject;
}

// Clearing kRendered is what gets the map drawn again, even for a static shadow. Sharing after the
// invalidation makes the device record follow the projector's texture instead of keeping its old
// pointer.
void ReleaseShadowTarget(SceneShadow& shadow) {
  if (shadow.projector) {
    InvalidateProjectorTarget(*shadow.projector);
    ShareShadowProjection(*shadow.projector);
  }
  shadow.flags &= ~SceneShadow::kRendered;
}

void RegisterShadowDrawLinks(SceneDrawLinks& links) {
  links.shadowVisible = [](const ShadowObject& object, const View& view) {
    // The scene engine's projectors are the device's objects; the test
    // stores the distance it measured.
    auto& projector = static_cast<ShadowProjector&>(const_cast<ShadowObject&>(object));
    return IsProjectorInView(projector, &view, true) != 0;
  };
  // Turns the status code into a yes or no: 0 becomes true. Without the receiver set a null list
  // is passed, which skips the whole-section collection.
  links.prepareShadow = [](ShadowItem& item, Scene& scene, bool againstReceiverSet) {
    return PrepareShadowProjection(static_cast<SceneShadow&>(item), scene.staticReceivers,
                                   againstReceiverSet ? &scene.dynamicReceivers : nullptr) == 0;
  };
  links.releaseShadowTargets = [] {
    for (Scene* scene : SceneList()) ForEachListed(*scene, [](SceneShadow& shadow) { ReleaseShadowTarget(shadow); });
  };
}
