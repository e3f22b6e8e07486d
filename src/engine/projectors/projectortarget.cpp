/*
 * Gives a shadow projector the surface its map is drawn into and takes it back again. An owned map
 * is made in CreateShadowProjector and made ready again by AllocateProjectorTarget after a
 * release; a projector with kTextureNotOwned borrows a stage from the shadow cache through
 * AttachShadowTarget instead. kTargetAllocated ties the steps together: allocation does nothing
 * while it is set, and release does nothing while it is clear. Both ways of getting a surface
 * raise kPoseChanged, so the next UpdateProjectorFrustum rebuilds the texture matrix.
 */
#include "engine/projectors/projectortarget.h"

#include <cstdio>

#include "engine/materials/stagetextures.h"
#include "engine/projectors/projectorops.h"
#include "engine/shadows/shadowcache.h"
#include "engine/shadows/shadowtarget.h"
#include "engine/textures/textureops.h"
#include "engine/views/viewops.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/engine/texture.h"
#include "foundation/engine/texturestage.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// The surface is held in three places, and they must change together: otherwise the view would
// draw into one map while the projection reads another.
void TakeSurface(Projector& projector, Surface* surface) {
  projector.texture = surface;
  projector.projection.texture = surface;
  if (projector.view != nullptr) projector.view->renderTarget = surface;
}

}  // namespace

int CreateShadowProjector(Projector& projector, std::int32_t index, Scene& scene, const Vector3& origin,
                          const Vector3& direction, float size, float eyeDistance, std::int32_t width,
                          std::int32_t height, std::uint32_t flags) {
  // A projector already loaded keeps its index, size and map; the new arguments are ignored and
  // the call still succeeds.
  if ((projector.flags & Projector::kLoaded) != 0) return 0;
  projector.index = index;
  projector.textureWidth = width > 0 ? width : 64;
  projector.textureHeight = height > 0 ? height : 64;
  if (SetupProjector(projector, &scene, origin, direction, size, eyeDistance, flags | Projector::kShadow) != 0)
    return -1;
  if ((flags & Projector::kTextureNotOwned) == 0) {
    std::int32_t levels = 1;
    // Must come before the allocation, which makes the map from textureWidth and textureHeight as
    // they stand then.
    ReduceTextureSize(projector.textureWidth, projector.textureHeight, levels, -1);
    projector.renderTarget = new TextureStage();
    if (AllocateProjectorTarget(projector, false) != 0) return -1;
  }
  projector.flags |= Projector::kLoaded | Projector::kCollect;
  return 0;
}

int AttachShadowTarget(Projector& projector, const View& view, std::int32_t sizeLimit) {
  if (projector.scene == nullptr) return -1;
  const float distanceSq = (projector.position - view.eye).LengthSquared();
  std::int32_t level = -1, slot = -1;
  // The cache is asked with the squared distance from the eye. When it finds nothing the projector
  // keeps its former target and flags.
  TextureStage* target = FindShadowCacheTarget(*projector.scene, distanceSq, sizeLimit, &level, &slot);
  if (target == nullptr || target->surface == nullptr) return -1;
  projector.cacheLevel = level;
  projector.cacheSlot = slot;
  projector.flags |= Projector::kTargetAllocated | Projector::kPoseChanged;
  projector.renderTarget = target;
  TakeSurface(projector, target->surface);
  const std::int32_t width = target->surface->width;
  // A result of -2 still leaves the target attached. With textureWidth 256 and a lent map 128
  // wide, both sizes and the view rectangle become 128 and -2 is returned; the next 128 map gives
  // 0. Maps are taken as square, so the width alone is compared.
  if (width == projector.textureWidth) return 0;
  projector.textureWidth = width;
  projector.textureHeight = width;
  if (projector.view != nullptr)
    SetViewRect(*projector.view, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(width), 0);
  return -2;
}

int AllocateProjectorTarget(Projector& projector, bool /*keepFormat*/) {
  if ((projector.flags & Projector::kTargetAllocated) != 0) return 0;
  if (projector.renderTarget == nullptr) projector.renderTarget = new TextureStage();
  TextureStage& stage = *projector.renderTarget;
  // A map whose device copy alone went keeps its frame: the device makes the
  // copy again when the map is next drawn into.
  if (stage.textures == nullptr) {
    char name[32];
    // Index 7 gives the name PROJ007TEX.
    std::snprintf(name, sizeof name, "PROJ%.3dTEX", projector.index);
    const std::int32_t format =
        CurrentGraphicsDevice().GetRenderTargetFormat(2, (projector.flags & Projector::kDepthShadow) != 0);
    if (MakeRenderTargetStage(stage, name, projector.textureWidth, projector.textureHeight, format) != 0) {
      SetError(kEngineError, "Error allocating projector target surface");
      return -1;
    }
  }
  TakeSurface(projector, stage.surface);
  projector.flags |= Projector::kPoseChanged | Projector::kTargetAllocated;
  return 0;
}

void ReleaseProjectorTarget(Projector& projector, bool keep) {
  if ((projector.flags & Projector::kTargetAllocated) == 0) return;
  // With keep the stage holds on to its textures, so AllocateProjectorTarget later skips making
  // them and takes the same surface again.
  if (keep) {
    if (projector.texture != nullptr) CurrentGraphicsDevice().ReleaseVideoTexture(projector.texture, true);
  } else if ((projector.flags & Projector::kTextureNotOwned) == 0 && projector.renderTarget != nullptr) {
    if (projector.renderTarget->textures != nullptr) DropTextureArray(projector.renderTarget->textures);
    projector.renderTarget->textures = nullptr;
    projector.renderTarget->surface = nullptr;
    projector.texture = nullptr;
    projector.projection.texture = nullptr;
  }
  // Cleared on both paths, or the next AllocateProjectorTarget would return at once.
  projector.flags &= ~Projector::kTargetAllocated;
}

void InvalidateProjectorTarget(Projector& projector) {
  ReleaseProjectorTarget(projector, true);
  projector.flags |= Projector::kCollect;
}

void InvalidateSceneProjectorTargets(Scene& scene) {
  // The cast holds only while every entry in both lists is a Projector.
  for (std::vector<ProjectorInstance*>* list : {&scene.firstProjectors, &scene.projectors})
    for (ProjectorInstance* projector : *list) InvalidateProjectorTarget(static_cast<Projector&>(*projector));
}

void FreeProjectorTarget(Projector& projector) {
  // A lent stage is not freed here; the projector merely forgets its pointer.
  if ((projector.flags & Projector::kTextureNotOwned) == 0) FreeRenderTargetStage(projector.renderTarget);
  projector.renderTarget = nullptr;
}
