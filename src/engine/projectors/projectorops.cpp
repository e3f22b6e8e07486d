/*
 * Creates, aims, animates and destroys projectors, which sit in one of two scene lists chosen by
 * kSecondList. Creation merges the flags, picks a shader, builds a view, loads the texture stage
 * and then sizes the view again to the loaded picture. The aiming setters keep the projector's
 * fields and its view in step and raise kPoseChanged. Each list has its own count of enabled
 * projectors, so switching on or off must go through the enable and disable calls, and the list
 * flag must not change while a projector is enabled.
 */
#include "engine/projectors/projectorops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/boundedname.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/stagetextures.h"
#include "engine/materials/videostagetexture.h"
#include "engine/projectors/projectortarget.h"
#include "engine/views/viewops.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/engine/texture.h"
#include "foundation/math/transform.h"
#include "foundation/text/lasterror.h"
#include "foundation/text/textutil.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr std::uint32_t kViewFovForceAspect = 0x4;
constexpr std::uint32_t kUpdateFrustum = 0x6;
// Stands in when the scene's shadow map size is zero or less.
constexpr float kDefaultShadowSize = 1024.0f;

// With kSecondList set this is scene.projectors, without it scene.firstProjectors; the enabled
// count below splits the same way, so list and count must be picked from the same flags.
std::vector<ProjectorInstance*>& ListOf(Scene& scene, std::uint32_t flags) {
  return (flags & Projector::kSecondList) != 0 ? scene.projectors : scene.firstProjectors;
}

std::int32_t& EnabledCountOf(Scene& scene, std::uint32_t flags) {
  return scene.enabledProjectors[(flags & Projector::kSecondList) != 0 ? 1 : 0];
}

// The shader by the device's shader model: texture projectors throw their
// picture onto the strip, shadow projectors darken.
Shader* ChooseShader(const Projector& projector, const Scene& scene) {
  // The depth flag matters only together with the shadow flag. A shadow map wider than the scene's
  // size counts as large and gets shadowProject[1] even at the higher level: with the size unset,
  // 2048 is large and 1024 is not.
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  std::int32_t code = 0;
  device.GetShaderVersions(nullptr, nullptr, &code);
  const bool shadow = (projector.flags & Projector::kShadow) != 0;
  const bool depth = (projector.flags & Projector::kDepthShadow) != 0;
  const bool level1 = code == 0x202;
  const bool level2 = code == 0x404 || code == 0x408;
  if (!level1 && !level2) return shadow ? scene.shadowProject[0] : device.FindShader("L0PROJECTSTRIP");
  if (!shadow) return device.FindShader("L1PROJECTSTRIP");
  if (depth) return device.FindShader("L1SHADOWPROJECTFP");
  const bool large = static_cast<float>(scene.shadowMapSize > 0 ? scene.shadowMapSize : kDefaultShadowSize) <
                     static_cast<float>(projector.textureWidth);
  return level2 && !large ? scene.shadowProject[2] : scene.shadowProject[1];
}

// The texture stage of the name: a video, an animation of frameCount
// frames a second each, or a still picture.
void DescribeStage(TextureStage& stage, const char* textureName, std::int32_t frameCount) {
  CopyBoundedName(stage.textureName, textureName);
  // Zero or a negative count becomes one frame.
  stage.frameCount = std::max(frameCount, 1);
  // Upper-casing a copy lets ".bik" match in any case while the stage keeps the name as given. The
  // video test comes first, so a video name with several frames still gets mode 7 and no frame
  // table.
  std::string upper = textureName != nullptr ? textureName : "";
  for (char& c : upper) c = AsciiToUpper(c);
  if (upper.find(".BIK") != std::string::npos) {
    stage.animMode = 7;
  } else if (stage.frameCount > 1) {
    stage.animMode = 6;
    stage.framePeriod = 1.0f;
    stage.frameTable.resize(static_cast<std::size_t>(stage.frameCount));
    // The table starts out as the plain order: three frames give 0, 1, 2.
    for (std::int32_t n = 0; n < stage.frameCount; ++n) stage.frameTable[static_cast<std::size_t>(n)] = n;
    stage.frameTableCount = stage.frameCount;
  }
}

// Lets go of the projected texture: its video, its place among the
// animated stages and its frames (unless another owns them).
void DropProjectorStage(Projector& projector) {
  if (!projector.textureStage) return;
  TextureStage& stage = *projector.textureStage;
  // The library's animated stages must forget this stage before its memory goes at the reset
  // below.
  RemoveAnimatedStage(GlobalMaterialLibrary(), &stage);
  if ((projector.flags & Projector::kTextureNotOwned) == 0) {
    ReleaseStageVideo(stage);
    ReleaseStageTextures(stage, false);
  }
  projector.textureStage.reset();
}

}  // namespace

// Puts the projector back to its defaults by destroying and rebuilding it in place, so it must be
// handed a constructed object. The initial flags include kEnabled, but no scene count is touched
// here; CreateProjector adds that once the projector is listed.
void InitProjector(Projector& projector, std::int32_t index) {
  ClearError();
  DropProjectorStage(projector);
  projector.~Projector();
  new (&projector) Projector;
  projector.flags = Projector::kInitialFlags;
  projector.index = index;
}

int CreateProjector(Scene* scene, const char* name, const Vector3& origin, const Vector3& direction, float size,
                    float eyeDistance, const char* textureName, std::int32_t frameCount, Projector** out,
                    std::uint32_t flags) {
  auto* projector = new Projector;
  InitProjector(*projector, -1);
  // Nothing is listed or counted yet when loading fails, so destroying the projector is the whole
  // clean-up.
  if (LoadProjector(*projector, scene, origin, direction, size, eyeDistance, textureName, frameCount, flags) != 0) {
    DestroyProjector(projector);
    SetError(kEngineError, "Error creating projector %s", name != nullptr ? name : "");
    return -1;
  }
  // The projector's flags, not the argument, pick the list, since loading has merged the two.
  SetProjectorName(*projector, name);
  ListOf(*scene, projector->flags).push_back(projector);
  // A projector starts switched on: the scene counts it from the start.
  if ((projector->flags & Projector::kEnabled) != 0) ++EnabledCountOf(*scene, projector->flags);
  if (out != nullptr) *out = projector;
  return 0;
}

int LoadProjector(Projector& projector, Scene* scene, const Vector3& origin, const Vector3& direction, float size,
                  float eyeDistance, const char* textureName, std::int32_t frameCount, std::uint32_t flags) {
  // A second load of a loaded projector succeeds without changing anything, even with other
  // arguments.
  if ((projector.flags & Projector::kLoaded) != 0) return 0;
  if (SetupProjector(projector, scene, origin, direction, size, eyeDistance, flags) != 0) return -1;
  projector.textureStage = std::make_unique<TextureStage>();
  TextureStage& stage = *projector.textureStage;
  DescribeStage(stage, textureName, frameCount);
  if ((stage.animMode == 6 || stage.animMode == 7)) projector.flags |= Projector::kAnimated;
  // A load that reports success but leaves no textures counts as a failure too, because the first
  // frame is read just below.
  if (LoadStageTexture(stage, "PROJECTOR", nullptr, 1.0f, false) != 0 || stage.textures == nullptr) {
    DropProjectorStage(projector);
    return -1;
  }
  Texture& frame = stage.textures[0];
  projector.textureWidth = frame.width;
  projector.textureHeight = frame.height;
  // The view was first built with the size held before loading, 128 by 128 by default; now that
  // the picture's size is known its rectangle is set again. The view already exists, so this call
  // creates none and cannot fail.
  SetupProjectorView(projector, origin, direction, size, eyeDistance);
  projector.flags |= Projector::kLoaded | Projector::kCollect;
  // Both pointers lead into the stage's own frames and must change together, as
  // AnimateProjectorTexture does.
  projector.texture = &frame;
  projector.projection.texture = &frame;
  if ((frame.kind & 0x40) != 0) {
    SetViewTarget(*projector.view, &frame);
    projector.flags |= Projector::kTargetAllocated;
  }
  return 0;
}

int SetupProjector(Projector& projector, Scene* scene, const Vector3& origin, const Vector3& direction, float size,
                   float eyeDistance, std::uint32_t flags) {
  if (scene == nullptr) {
    SetError(kEngineError, "Invalid scene parameter.");
    return -1;
  }
  // Merged first, because the shader choice and the list choice below both read the flags.
  projector.flags |= flags;
  projector.scene = scene;
  projector.shader = ChooseShader(projector, *scene);
  // The index is the list's length before this projector joins it, and it goes into the view's
  // name. Shadow projectors keep the index they were initialised with.
  if ((projector.flags & Projector::kShadow) == 0)
    projector.index = static_cast<std::int32_t>(ListOf(*scene, projector.flags).size());
  if (SetupProjectorView(projector, origin, direction, size, eyeDistance) != 0) return -1;
  projector.sections.reserve(Projector::kGrowBy);
  projector.lists.reserve(Projector::kGrowBy);
  projector.timer = CreateEngineTimer(1);
  projector.timer->Start(true);
  return 0;
}

// Frees the projector and what hangs on it, but leaves the scene's lists, enabled counts and
// current projector alone: the caller must settle those. The view goes first, while the projector
// still knows its scene.
void DestroyProjector(Projector* projector) {
  if (projector == nullptr) return;
  if (projector->view != nullptr) DestroyView(projector->scene, projector->view);
  DropProjectorStage(*projector);
  FreeProjectorTarget(*projector);
  delete projector;
}

void DestroySceneProjectors(Scene& scene) {
  for (std::vector<ProjectorInstance*>* list : {&scene.firstProjectors, &scene.projectors}) {
    for (ProjectorInstance* projector : *list) DestroyProjector(static_cast<Projector*>(projector));
    list->clear();
  }
  // Both lists are now empty, so the counts are zeroed at once instead of projector by projector.
  scene.enabledProjectors[0] = scene.enabledProjectors[1] = 0;
  scene.currentProjector = nullptr;
}

// Called with an instance that is going away: projectors attached to it are destroyed, and all
// others drop their collected sections, which may belong to it, and are flagged to collect again.
void ForgetInstanceInProjectors(Scene& scene, const Instance& instance) {
  for (std::vector<ProjectorInstance*>* list : {&scene.firstProjectors, &scene.projectors}) {
    std::erase_if(*list, [&](ProjectorInstance* entry) {
      auto* projector = static_cast<Projector*>(entry);
      if (projector->attachedInstance != &instance) {
        projector->sections.clear();
        projector->listCount = 0;
        projector->flags |= Projector::kCollect;
        return false;
      }
      // Disabling first takes the projector out of the enabled count, which DestroyProjector does
      // not do.
      DisableProjector(*projector);
      if (scene.currentProjector == entry) scene.currentProjector = nullptr;
      DestroyProjector(projector);
      return true;
    });
  }
}

// Moves the projector to its current picture. For an animation textureFrame is a place in the
// frame table, not a frame number; for a video it stays 0.
void AnimateProjectorTexture(Projector& projector) {
  if (!projector.textureStage || projector.textureStage->textures == nullptr) return;
  TextureStage& stage = *projector.textureStage;
  if ((stage.flags & TextureStage::kVideoFed) != 0 && stage.video != nullptr) {
    RefreshVideoStageTexture(stage);
    projector.textureFrame = 0;
  } else if (stage.frameCount > 1 && (stage.flags & TextureStage::kFrameDue) != 0) {
    // The smaller of the stated count and the real table size keeps the index inside the table.
    // With three entries the place runs 0, 1, 2 and back to 0.
    const std::int32_t entries =
        std::min<std::int32_t>(stage.frameTableCount, static_cast<std::int32_t>(stage.frameTable.size()));
    projector.textureFrame = entries > 0 ? (projector.textureFrame + 1) % entries : 0;
  } else {
    return;
  }
  // A table entry outside the frames shows the first one.
  const std::int32_t frame = stage.frameTable.empty() ? 0 : stage.frameTable[static_cast<std::size_t>(projector.textureFrame)];
  Texture* texture = &stage.textures[frame >= 0 && frame < stage.frameCount ? frame : 0];
  projector.texture = texture;
  projector.projection.texture = texture;
}

void AnimateSceneProjectors(Scene& scene) {
  for (std::vector<ProjectorInstance*>* list : {&scene.firstProjectors, &scene.projectors})
    for (ProjectorInstance* entry : *list) {
      auto* projector = static_cast<Projector*>(entry);
      // Projectors that are switched off keep the frame they last showed.
      if ((projector->flags & Projector::kEnabled) != 0) AnimateProjectorTexture(*projector);
    }
}

void SetProjectorName(Projector& projector, const char* name) {
  CopyBoundedName(projector.name, name);
  // FindProjector upper-cases the name it looks for, so stored names must be upper case to match.
  for (char& c : projector.name) c = AsciiToUpper(c);
}

// Only stores the distance. The view follows when size and origin are set again, since both are
// worked out from it.
void SetProjectorEyeDistance(Projector& projector, float distance) { projector.eyeDistance = distance; }

// Stores twice the given size and derives the opening angle from the eye distance. Size 10 at
// distance 100 with aspect 1 gives 2 * atan(13 / 100), about 0.26 radians, and clip planes at 75
// and 1600. Without a view only the two fields change.
void SetProjectorSize(Projector& projector, float size, float aspect) {
  projector.size = 2.0f * size;
  projector.fieldOfView = 2.0f * std::fabs(std::atan2(1.3f * size * aspect, projector.eyeDistance));
  if (projector.view == nullptr) return;
  SetViewClip(*projector.view, projector.eyeDistance - 2.5f * size, projector.eyeDistance + 150.0f * size, 0);
  SetViewFOV(*projector.view, projector.fieldOfView, projector.fieldOfView, kViewFovForceAspect);
  projector.flags |= Projector::kPoseChanged;
}

void SetProjectorDirection(Projector& projector, const Vector3& direction, float roll) {
  if (projector.view == nullptr) return;
  Vector3 d = direction;
  // The unit length matters later: SetProjectorOrigin multiplies this vector by the eye distance.
  d.NormaliseSafe();
  projector.direction = d;
  Transform turn;
  turn.SetAngles(1.5707964f, 0.0f, roll);
  Matrix4::TransformNormal(d, projector.up, turn.m);
  // The clamp keeps a rounding error just past 1 from making asin return NaN. Straight down, (0,
  // -1, 0), gives a pitch of -pi/2; along +x the second angle is -pi/2.
  SetViewOrientation(*projector.view, std::asin(std::clamp(d.y, -1.0f, 1.0f)), std::atan2(-d.x, d.z), roll);
  projector.flags |= Projector::kPoseChanged;
}

void SetProjectorOrigin(Projector& projector, const Vector3& origin) {
  if (projector.view == nullptr) return;
  projector.origin = origin;
  // The eye sits eyeDistance behind the origin against the direction, and the view takes that
  // point negated. Origin (0, 10, 0), direction (0, -1, 0) and distance 100 put the eye at (0,
  // 110, 0) and pass (0, -110, 0).
  const Vector3 at = projector.direction * projector.eyeDistance - origin;
  SetViewPosition(*projector.view, at.x, at.y, at.z);
  SetProjectorPosition(projector, origin);
  projector.flags |= Projector::kPoseChanged;
}

// Moves only the stored position; the origin and the view stay where they are.
void SetProjectorPosition(Projector& projector, const Vector3& position) {
  projector.position = position;
  projector.flags |= Projector::kPoseChanged;
}

// Makes the view on the first call and reuses it afterwards, so it can be called again whenever
// the picture's size or the pose changes.
int SetupProjectorView(Projector& projector, const Vector3& origin, const Vector3& direction, float size,
                       float eyeDistance) {
  if (projector.view == nullptr) {
    char name[32];
    // Index 7 gives "PROJ007VIEW".
    std::snprintf(name, sizeof name, "PROJ%.3dVIEW", projector.index);
    if (CreateView(projector.scene, &projector.view, name, View::kSecondList) != 0 || projector.view == nullptr) {
      projector.view = nullptr;
      SetError(kEngineError, "Error creating view for projector %d", projector.index);
      return -1;
    }
  }
  View& view = *projector.view;
  SetViewClearColor(view, 0);
  SetViewRect(view, 0.0f, 0.0f, static_cast<float>(projector.textureWidth), static_cast<float>(projector.textureHeight), 0);
  view.scene = projector.scene;
  // The order counts: size and origin read the eye distance, and the origin also reads the
  // direction.
  SetProjectorEyeDistance(projector, eyeDistance);
  SetProjectorSize(projector, size, 1.0f);
  SetProjectorDirection(projector, direction, 0.0f);
  SetProjectorOrigin(projector, origin);
  projector.flags |= Projector::kPoseChanged;
  UpdateView(view, kUpdateFrustum);
  projector.projection.view = &view;
  return 0;
}

void EnableProjector(Projector& projector) {
  // An early return when already enabled keeps the scene from counting the projector twice;
  // DisableProjector guards its decrement the same way.
  if ((projector.flags & Projector::kEnabled) != 0) return;
  projector.flags |= Projector::kEnabled;
  if (projector.scene != nullptr) ++EnabledCountOf(*projector.scene, projector.flags);
}

void DisableProjector(Projector& projector) {
  if ((projector.flags & Projector::kEnabled) == 0) return;
  projector.flags &= ~Projector::kEnabled;
  if (projector.scene != nullptr) --EnabledCountOf(*projector.scene, projector.flags);
}

// Returns the first projector in the chosen list whose name and attached instance both match. A
// null instance finds only unattached projectors, not any projector of that name.
Projector* FindProjector(Scene& scene, const char* name, const Instance* attachedInstance, bool secondList) {
  if (name == nullptr) return nullptr;
  char wanted[64];
  CopyBoundedName(wanted, name);
  for (char& c : wanted) c = AsciiToUpper(c);
  for (ProjectorInstance* entry : secondList ? scene.projectors : scene.firstProjectors) {
    auto* projector = static_cast<Projector*>(entry);
    if (std::strcmp(projector->name, wanted) == 0 && projector->attachedInstance == attachedInstance) return projector;
  }
  return nullptr;
}
