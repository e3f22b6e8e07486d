// Reflection mappers: list, setup by type, targets, tracking and reflectors.
#include "engine/reflections/reflectionmappers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/boundedname.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/meshes/mesh.h"
#include "engine/reflections/rendersources.h"
#include "engine/surfaces/surfaceops.h"
#include "engine/textures/textureops.h"
#include "engine/textures/texturelist.h"
#include "engine/views/viewops.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr float kNarrowFieldOfView = 2.967236f;  // 170 degrees
constexpr float kFaceFieldOfView = 1.5707964f;
constexpr float kHalfTurn = 3.14159265f;
constexpr float kQuarterTurn = kHalfTurn / 2.0f;
// Setup strips these three bits from each view it makes, so a reflection asks for no callbacks,
// shadows or projectors.
constexpr std::uint32_t kNoReflectedExtras = View::kRunCallbacks | View::kDrawShadows | View::kDrawProjectors;

// What SetupReflectionMapper picks by type before it makes views. A meshMask of 0 accepts
// reflectors whatever their mesh flags, and range feeds both the far clip and the reach.
struct TypeSetup {
  float range;
  float fieldOfView;
  std::uint32_t meshMask;
  std::uint32_t extraFlags;
  float nearClip;
  std::uint32_t clearColour;
};

// The turn of each face of a six-face map from the mapper's pose.
constexpr float kFaceOffsets[6][3] = {{0.0f, -kQuarterTurn, 0.0f}, {0.0f, kQuarterTurn, 0.0f},
                                      {kQuarterTurn, 0.0f, 0.0f},  {-kQuarterTurn, 0.0f, 0.0f},
                                      {0.0f, 0.0f, 0.0f},          {0.0f, kHalfTurn, 0.0f}};

std::unique_ptr<View> MakeMapperView(const char* name, Scene* scene, const TypeSetup& setup) {
  auto view = std::make_unique<View>();
  InitView(*view, name, scene);
  SetViewClip(*view, setup.nearClip, setup.range, 0);
  SetViewClearColor(*view, setup.clearColour);
  view->flags |= View::kActive;
  return view;
}

// Takes the target off the device and out of the texture list before deleting it, so the list is
// not left holding a deleted frame. surface is an alias of target and is cleared with it; dropping
// kTargetAllocated lets AllocateMapperTarget build again.
void FreeTarget(ReflectionMapper& mapper) {
  if (mapper.target == nullptr) return;
  ReleaseSurfaceHW(mapper.target);
  EngineTextureList().Remove(mapper.target);
  TextureList::DeleteArray(mapper.target);
  mapper.target = nullptr;
  mapper.surface = nullptr;
  mapper.flags &= ~ReflectionMapper::kTargetAllocated;
}

int TargetFailure(ReflectionMapper& mapper) {
  FreeTarget(mapper);
  SetError(kEngineError, "Error allocating reflection mapper target surface");
  return -1;
}

// Points the mapper's views at its target. A single view takes it whole; with six, view n draws
// face n. The device's render target is set back to none at the end because the border fill sets
// it for each face.
void BindTarget(ReflectionMapper& mapper) {
  if (mapper.viewCount != 6) {
    SetViewTarget(*mapper.views[0], mapper.target);
    return;
  }
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  for (std::int32_t face = 0; face < 6; ++face) {
    View& view = *mapper.views[static_cast<std::size_t>(face)];
    SetViewTarget(view, mapper.target);
    view.cubeFace = face;
    if ((mapper.flags & ReflectionMapper::kBorderedFaces) == 0) continue;
    device.SetRenderTarget(mapper.target, &view);
    // The whole face is filled first, then the view's rectangle shrinks by one pixel on each side,
    // so the view draws inside the rim and leaves it as filled. A rectangle of 0, 0, 32, 32
    // becomes 1, 1, 30, 30.
    BlitSurface(mapper.target, 0, 0, mapper.textureSize, mapper.textureSize, 0xFF000000u, face);
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    GetViewRect(view, &x, &y, &w, &h);
    SetViewRect(view, static_cast<float>(x + 1), static_cast<float>(y + 1), static_cast<float>(w - 2),
                static_cast<float>(h - 2), 0);
  }
  device.SetRenderTarget(nullptr, nullptr);
}

}  // namespace

// The list owns its mappers through unique_ptr, so a ReflectionMapper pointer stays good while the
// list grows, until its entry is erased.
std::vector<std::unique_ptr<ReflectionMapper>>& ReflectionMappers() {
  static std::vector<std::unique_ptr<ReflectionMapper>> mappers;
  return mappers;
}

// Assigning a fresh mapper overwrites the old target pointer without freeing the target, so use
// this on a new mapper or after ReleaseMapperTarget.
void InitReflectionMapper(ReflectionMapper& mapper) {
  ClearError();
  mapper = ReflectionMapper{};
  mapper.timer = CreateEngineTimer(1);
}

void SetMapperName(ReflectionMapper& mapper, const char* name) { CopyBoundedName(mapper.name, name); }

View* GetMapperView(ReflectionMapper& mapper, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= mapper.views.size()) return nullptr;
  return mapper.views[static_cast<std::size_t>(index)].get();
}

// Builds the views for the type, then the target when a size is given, then the lenses. The type
// bits come from setup.extraFlags and not straight from flags, so an unknown type adds none to the
// mapper. After -1 the caller cleans up, as CreateReflectionMapper does with ReleaseMapperTarget.
int SetupReflectionMapper(ReflectionMapper& mapper, const char* name, std::uint32_t flags, Scene* scene,
                          std::int32_t size) {
  SetMapperName(mapper, name);
  mapper.flags |= flags & ~ReflectionMapper::kTypeBits;
  TypeSetup setup{};
  mapper.views.clear();
  // The masked bits must match one type exactly; two types together fall to the error just as none
  // at all does.
  switch (flags & ReflectionMapper::kTypeBits) {
    case ReflectionMapper::kPlanar:
      setup = {750.0f, kNarrowFieldOfView, ReflectionMapper::kReflectMeshes,
               ReflectionMapper::kRedrawAlways | ReflectionMapper::kPlanar, 1.0f, 0};
      break;
    case ReflectionMapper::kSpherical:
      setup = {1000.0f, kNarrowFieldOfView, 0, ReflectionMapper::kSpherical, 1.0f, 0x808080};
      break;
    case ReflectionMapper::kCubic:
      setup = {2000.0f, kFaceFieldOfView, 0, ReflectionMapper::kCubic, 0.3f, 0x808080};
      break;
    default:
      SetError(kEngineError, "Reflection mapper %s has no type", mapper.name);
      return -1;
  }
  mapper.meshMask = setup.meshMask;
  mapper.flags |= setup.extraFlags;
  if (setup.extraFlags & ReflectionMapper::kCubic) {
    mapper.reach = 0.0f;
    mapper.viewCount = 6;
    for (std::int32_t face = 0; face < 6; ++face) {
      char viewName[View::kNameSize];
      std::snprintf(viewName, sizeof viewName, "REFVIEW%.2d", face);
      std::unique_ptr<View> view = MakeMapperView(viewName, scene, setup);
      SetViewOrientation(*view, 0.0f, 0.0f, 0.0f);
      SetViewAngleOffset(*view, kFaceOffsets[face][0], kFaceOffsets[face][1], kFaceOffsets[face][2]);
      mapper.views.push_back(std::move(view));
    }
  } else {
    mapper.viewCount = 1;
    mapper.views.push_back(MakeMapperView("REFVIEW", scene, setup));
  }
  for (auto& view : mapper.views) view->flags &= ~kNoReflectedExtras;
  // A size below 1 leaves the mapper with views but no target; AllocateMapperTarget can make one
  // later, once textureSize is set.
  if (size >= 1) {
    mapper.textureSize = size;
    if (AllocateMapperTarget(mapper, false) != 0) return -1;
  }
  for (auto& view : mapper.views) {
    view->flags |= View::kAspectFromFieldOfView;
    SetViewFOV(*view, setup.fieldOfView, setup.fieldOfView, 0);
    view->flags |= View::kFieldsOfViewLocked;
    // Half the diagonal of the square far plane, since half its side is range * tan(angle / 2).
    // For a six-face map that is about 1.414 * 2000 * 1 = 2828.
    mapper.reach = std::max(mapper.reach, std::sqrt(2.0f) * setup.range * std::tan(setup.fieldOfView / 2.0f));
  }
  return 0;
}

// Needs the views first, because the target is bound to them at the end. A set kTargetAllocated
// returns 0 at once even with reuse, so remaking a target takes clearing that flag beforehand. The
// flag is set after binding, so a failed try can be repeated.
int AllocateMapperTarget(ReflectionMapper& mapper, bool reuse) {
  if (mapper.views.empty()) {
    SetError(kEngineError, "No vornView allocated - no use for a texture.");
    return -1;
  }
  if ((mapper.flags & ReflectionMapper::kTargetAllocated) != 0) return 0;
  std::uint32_t kind = mapper.viewCount == 6 ? 0x5c : 0x4c;
  if ((mapper.flags & ReflectionMapper::kSceneDrawn) != 0) kind |= 0x10000;
  const std::int32_t size = mapper.textureSize;
  if (reuse && mapper.target != nullptr) {
    char name[Texture::kNameSize];
    // The name is copied out because InitTexture is about to set up the very texture that holds
    // it.
    CopyBoundedName(name, mapper.target->textureName);
    if (InitTexture(mapper.target, name, size, size, mapper.target->formatCode, 1, kind, 0x8002) != 0)
      return TargetFailure(mapper);
  } else {
    FreeTarget(mapper);
    const std::int32_t format = CurrentGraphicsDevice().GetRenderTargetFormat(1, false);
    char name[Texture::kNameSize];
    std::snprintf(name, sizeof name, "RMAP%.3dTEX", mapper.index);
    mapper.target = TextureList::NewArray(1);
    ResetSurface(*mapper.target);
    if (InitTexture(mapper.target, name, size, size, format, 1, kind, 0x8002) != 0) {
      // The new frame is not in the texture list yet, so it is deleted here; FreeTarget, reached
      // through TargetFailure, then finds null and returns.
      TextureList::DeleteArray(mapper.target);
      mapper.target = nullptr;
      return TargetFailure(mapper);
    }
    BlitSurface(mapper.target, 0, 0, size, size, 0, -1);
    EngineTextureList().Add(mapper.target);
  }
  mapper.surface = mapper.target;
  BindTarget(mapper);
  mapper.flags |= ReflectionMapper::kTargetAllocated;
  return 0;
}

// Reads the instance's moveable flag once, so a later change of that flag needs another call. A
// null instance stops the tracking and clears kTrackingMoves.
void SetTrackingInstance(ReflectionMapper& mapper, Instance* instance) {
  mapper.trackingInstance = instance;
  if (instance != nullptr && (instance->flags & Instance::kMoveable) != 0) {
    mapper.flags |= ReflectionMapper::kTrackingMoves;
  } else {
    mapper.flags &= ~ReflectionMapper::kTrackingMoves;
  }
}

void ForgetReflectionInstance(const Instance& instance) {
  for (auto& mapper : ReflectionMappers()) {
    if (mapper->trackingInstance == &instance) SetTrackingInstance(*mapper, nullptr);
    std::erase(mapper->reflectors, &instance);
  }
}

// The first mapper of that name in list order, with case counting; null for a null or unknown
// name.
ReflectionMapper* FindReflectionMapper(const char* name) {
  if (name == nullptr) return nullptr;
  for (auto& mapper : ReflectionMappers())
    if (std::strcmp(mapper->name, name) == 0) return mapper.get();
  return nullptr;
}

int AttachReflectionMapper(const char* name, Instance* instance) {
  ReflectionMapper* mapper = FindReflectionMapper(name);
  if (mapper == nullptr) {
    SetError(kEngineError, "Reflection mapper %s not found", name != nullptr ? name : "");
    return -1;
  }
  SetTrackingInstance(*mapper, instance);
  return 0;
}

int CreateReflectionMapper(Scene* scene, const char* name, std::uint32_t typeFlags, std::int32_t textureSize,
                           Scene* ownerScene, Instance* trackingInstance, ReflectionMapper** out) {
  auto mapper = std::make_unique<ReflectionMapper>();
  InitReflectionMapper(*mapper);
  auto& mappers = ReflectionMappers();
  // The target's name takes the index, so it is known before the setup.
  mapper->index = static_cast<std::int32_t>(mappers.size());
  // The mapper joins the list only after setup has worked, so a failure needs no more than its
  // target and views released.
  if (SetupReflectionMapper(*mapper, name, typeFlags, scene, textureSize) != 0) {
    ReleaseMapperTarget(*mapper);
    return -1;
  }
  SetTrackingInstance(*mapper, trackingInstance);
  if ((typeFlags & ReflectionMapper::kTypeBits) == ReflectionMapper::kPlanar && ownerScene != nullptr) {
    ownerScene->flags &= ~Scene::kReflectionPlaneSet;
    ownerScene->flags |= Scene::kReflectionsInUse;
  }
  mappers.push_back(std::move(mapper));
  if (out != nullptr) *out = mappers.back().get();
  return 0;
}

// Returns 0 also when nothing is added: the instance is already listed, or none of its meshes has
// a flag in meshMask. A planar mapper thus takes only instances with a mesh flagged in
// kReflectMeshes; a mask of 0 takes any, even one without meshes.
int AddReflectorInstance(ReflectionMapper& mapper, Instance* instance) {
  if (instance == nullptr) {
    SetError(kEngineError, "Invalid reflector instance pointer");
    return -1;
  }
  if (std::find(mapper.reflectors.begin(), mapper.reflectors.end(), instance) != mapper.reflectors.end()) return 0;
  const bool reflects = mapper.meshMask == 0 ||
                        std::any_of(instance->meshes.begin(), instance->meshes.end(),
                                    [&](const auto& mesh) { return (mesh->flags & mapper.meshMask) != 0; });
  if (reflects) mapper.reflectors.push_back(instance);
  return 0;
}

int AddReflector(ReflectionMapper& mapper, const char* name, const Scene& scene) {
  Instance* instance = name != nullptr ? FindInstance(scene, name) : nullptr;
  if (instance == nullptr) {
    SetError(kEngineError, "Could not locate reflector instance %s", name != nullptr ? name : "");
    return -1;
  }
  return AddReflectorInstance(mapper, instance);
}

int RemoveReflectorInstance(ReflectionMapper& mapper, Instance* instance) {
  if (instance == nullptr) {
    SetError(kEngineError, "Invalid reflector instance pointer");
    return -1;
  }
  auto found = std::find(mapper.reflectors.begin(), mapper.reflectors.end(), instance);
  if (found == mapper.reflectors.end()) return -2;
  mapper.reflectors.erase(found);
  return 0;
}

void ReleaseMapperTarget(ReflectionMapper& mapper) {
  FreeTarget(mapper);
  mapper.views.clear();
}

void ReleaseAllMapperTargets() {
  for (auto& mapper : ReflectionMappers()) ReleaseMapperTarget(*mapper);
}

// Drops the timer and the reflector list but not the target or views, which ReleaseMapperTarget
// frees; the object itself goes with its list entry.
void DestroyReflectionMapper(ReflectionMapper& mapper) {
  mapper.timer.reset();
  mapper.reflectors.clear();
  mapper.reflectors.shrink_to_fit();
}

void ReleaseSceneReflectionMappers() {
  auto& mappers = ReflectionMappers();
  std::erase_if(mappers, [](std::unique_ptr<ReflectionMapper>& mapper) {
    if ((mapper->flags & ReflectionMapper::kSceneDrawn) != 0) {
      // The scene's instances go with it; a surviving mapper keeps none.
      SetTrackingInstance(*mapper, nullptr);
      mapper->reflectors.clear();
      return false;
    }
    // Materials let go first, while the mapper and its target still exist. Then the target, views
    // and timer go, and returning true has erase_if delete the mapper.
    UnbindMaterialRenderSource(*mapper);
    ReleaseMapperTarget(*mapper);
    DestroyReflectionMapper(*mapper);
    return true;
  });
}
