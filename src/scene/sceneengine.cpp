/*
 * Puts the engine's free functions behind one object that works on handles. Most methods test the
 * handle, forward to the engine, and answer a missing one with -1, null, false or zero. Lookups
 * among the track's instances go through the video manager's track scene, fetched anew on each
 * call. Instances made at run time go through its RuntimeInstances instead, which decides whether
 * a handle may still be changed or destroyed.
 */
#include "scene/sceneengine.h"

#include "engine/groups/groupops.h"

#include "engine/animation/animationdata.h"
#include "engine/animation/keyframeanimation.h"
#include "engine/animation/meshanimations.h"
#include "engine/materials/materiallibrary.h"
#include "engine/fonts/fontops.h"
#include "engine/polygons/polygonops.h"
#include "engine/safefilename.h"
#include "engine/textures/textureops.h"
#include "foundation/text/lasterror.h"
#include "engine/materials/materialops.h"
#include "engine/materials/textureanimation.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/views/viewops.h"
#include "engine/meshes/mesh.h"
#include "engine/shadows/shadowops.h"
#include "foundation/base/trace.h"
#include "scene/vidman.h"

#include <string>

namespace {

// The size of the screen fonts loaded on first use.
constexpr std::int32_t kScreenFontPointSize = 12;

}  // namespace

int SceneEngine::CreatePolygon(Polygon** out, std::int32_t vertexType, SceneTexture* texture,
                               std::uint32_t renderFlags, std::uint32_t stageFlags, std::int32_t reserved) {
  // The leading :: here and below picks the engine's function; without it the method would call
  // itself.
  return ::CreatePolygon(out, vertexType, texture, renderFlags, stageFlags, reserved);
}

int SceneEngine::SetScreenVertex(Polygon* polygon, std::int32_t index, const ScreenVertex& vertex) {
  return polygon != nullptr ? SetScreenVertexFull(*polygon, index, vertex) : -1;
}

SceneFont* SceneEngine::FindFont(const char* name) { return FindOrLoadScreenFont(name, kScreenFontPointSize); }

void SceneEngine::MeasureString(SceneFont* font, const char* text, std::int32_t& width, std::int32_t& height,
                                std::int32_t flags) {
  // Set before the font test, so a missing font measures 0 by 0 and the caller's variables are
  // defined.
  width = 0;
  height = 0;
  if (font != nullptr) ::MeasureString(font, text, &width, &height, flags);
}

void SceneEngine::DrawString(SceneFont* font, const char* text, std::int32_t x, std::int32_t y, View* target,
                             std::int32_t flags) {
  ::DrawString(font, text, x, y, nullptr, target, flags);
}

void SceneEngine::DrawPolygon(Polygon* polygon, View* target) {
  if (polygon != nullptr) ::DrawPolygon(*polygon, nullptr, target, 0);
}

int SceneEngine::DestroyPolygon(Polygon* polygon) { return ::DestroyPolygon(polygon); }

int SceneEngine::CreateTextureFromFile(SceneTexture** out, const char* fileName) {
  // The name is checked before the engine is asked to open it; a refused name leaves its text in
  // the last error.
  if (fileName == nullptr || !IsSafeContentName(fileName)) {
    SetError(-1, "Invalid filename for texture file %s", fileName != nullptr ? fileName : "");
    return -1;
  }
  constexpr std::int32_t kFullChain = -1;
  // Whatever non-zero code the engine returns, the caller sees -1.
  return ::CreateTextureFromFile(out, fileName, 0, 0, 0, kFullChain, 0, Surface::kSystemTexture, 0) == 0 ? 0 : -1;
}

void SceneEngine::ReleaseTexture(SceneTexture* texture) { ::ReleaseTexture(texture); }

MaterialLibrary* SceneEngine::GlobalMaterialLibrary() { return &::GlobalMaterialLibrary(); }

SceneMaterial* SceneEngine::FindMaterial(MaterialLibrary* library, const char* name) {
  return library != nullptr ? ::FindMaterial(*library, name) : nullptr;
}

int SceneEngine::SetMaterialStageTexture(SceneMaterial* material, std::int32_t stage, const char* fileName) {
  return material != nullptr ? ::SetMaterialStageTexture(*material, stage, fileName) : -1;
}

void SceneEngine::SetMaterialName(SceneMaterial* material, const char* name) {
  if (material != nullptr) ::SetMaterialName(*material, name);
}

// Registers the name without a callback. A name already known returns 0 and keeps the callback it
// has.
int SceneEngine::AddActorName(const char* name) {
  return FindActor(name) != nullptr ? 0 : RegisterActor(name, nullptr, nullptr);
}

// As with actors, an existing response keeps its callback, so this may come before or after
// SetResponseCallback.
int SceneEngine::AddResponseName(const char* name) {
  return FindResponse(name) != nullptr ? 0 : RegisterResponse(name, nullptr, nullptr);
}

int SceneEngine::SetResponseCallback(const char* name, void (*callback)(CollisionContact&), void* context) {
  Response* response = FindResponse(name);
  if (response == nullptr) return RegisterResponse(name, callback, context);
  // Callback and context are replaced as a pair, since the context is meant for the callback it
  // was given with.
  response->callback = callback;
  response->context = context;
  return 0;
}

// The name is looked up as given; no case folding happens here, unlike in LoadSceneInstance.
SceneInstance* SceneEngine::FindTrackInstance(const char* name) {
  const Scene* scene = vidMan_ != nullptr ? vidMan_->TrackScene() : nullptr;
  return scene != nullptr && name != nullptr ? ::FindInstance(*scene, name) : nullptr;
}

void SceneEngine::ShowInstance(SceneInstance* instance, bool show) {
  if (instance != nullptr) ::ShowInstance(*instance, show ? 1 : 0, show ? 1 : 0, 1);
}

std::int32_t SceneEngine::TrackInstanceCount() {
  const Scene* scene = vidMan_ != nullptr ? vidMan_->TrackScene() : nullptr;
  return scene != nullptr ? GetMeshCount(*scene) : 0;
}

SceneInstance* SceneEngine::TrackInstance(std::int32_t n) {
  const Scene* scene = vidMan_ != nullptr ? vidMan_->TrackScene() : nullptr;
  return scene != nullptr ? GetMesh(*scene, n) : nullptr;
}

// Null gives an empty string, so the result can be compared or printed without a test.
const char* SceneEngine::InstanceName(const SceneInstance* instance) {
  return instance != nullptr ? instance->name : "";
}

void SceneEngine::SetInstanceUserData(SceneInstance* instance, std::int32_t value) {
  // Writes the first user word. InstanceUserWord2 reads another one, so it does not return this
  // value.
  if (instance != nullptr) ::SetInstanceUserData(*instance, value, Instance::kUserWord1);
}

std::int32_t SceneEngine::InstanceUserWord2(const SceneInstance* instance) {
  return instance != nullptr ? instance->userWord2 : 0;
}

bool SceneEngine::InstancePosition(const SceneInstance* instance, float (&xyz)[3]) {
  // An identity transform counts as having no position; xyz is then left untouched.
  if (instance == nullptr || (instance->transform.flags & Transform::kIdentity) != 0) return false;
  xyz[0] = instance->transform.position.x;
  xyz[1] = instance->transform.position.y;
  xyz[2] = instance->transform.position.z;
  return true;
}

// Judged against the view called MAINVIEW of the video manager's scene. Without that view no
// instance is in play.
bool SceneEngine::InstanceInPlay(const SceneInstance* instance) {
  Scene* scene = vidMan_ != nullptr ? vidMan_->scene : nullptr;
  const View* view = scene != nullptr ? FindView(scene, "MAINVIEW", nullptr) : nullptr;
  return instance != nullptr && view != nullptr && InstanceInVisGroups(*instance, view);
}

void SceneEngine::SetGlobalDrawFlag(std::uint32_t bits, bool on) { ::SetGlobalDrawFlag(bits, on ? 1 : 0); }

// Takes the world centre of the first mesh, where InstancePosition reads the instance's transform;
// the two can differ.
bool SceneEngine::FirstMeshPosition(SceneInstance* instance, float xyz[3]) {
  if (instance == nullptr || instance->meshes.empty()) return false;
  const Vector3& centre = instance->meshes.front()->worldCentre;
  xyz[0] = centre.x;
  xyz[1] = centre.y;
  xyz[2] = centre.z;
  return true;
}

void SceneEngine::ResetTextureFrames(SceneInstance* instance) {
  if (instance == nullptr) return;
  // The stage frame and the texture animation frame are set separately, so a reset needs both
  // calls.
  SetInstanceStageFrame(*instance, nullptr, 0);
  SetTextureAnimFrame(*instance, 0, nullptr, 0);
}

void SceneEngine::SetStageOverride(SceneInstance* instance, bool on) {
  if (instance == nullptr) return;
  if (on) {
    SetInstanceStageOverride(*instance, nullptr, 0);
  } else {
    ClearInstanceStageOverride(*instance, nullptr, 0);
  }
}

void SceneEngine::SetTextureFrameOffset(SceneInstance* instance, std::int32_t frame) {
  if (instance != nullptr) SetTextureAnimFrame(*instance, frame, nullptr, 0);
}

// The flags are ignored: RuntimeInstances creates the instance moveable, and further flags are
// added through SetInstanceFlags.
SceneInstance* SceneEngine::CreateInstance(const char* name, const char* meshFile, SceneInstance* parent,
                                           std::uint32_t /*flags*/) {
  if (vidMan_ == nullptr) {
    SetError(-1, "No video manager to create instance %s in", name != nullptr ? name : "");
    return nullptr;
  }
  Instance* instance = vidMan_->runtimeInstances.Create(vidMan_->scene, name, meshFile, parent);
  // A null or unsafe mesh name has already made Create fail, so the child names are built from a
  // valid one.
  if (instance != nullptr) AddChildObjects(*instance, meshFile);
  return instance;
}

// For instance "MAN" with mesh "CREW.KVM", the first child is "MAN_01" from "CREW_01.KVM" and the
// tenth "MAN_10" from "CREW_10.KVM". The first number that fails ends the search, so numbering
// must have no gaps.
void SceneEngine::AddChildObjects(Instance& instance, const char* meshFile) {
  std::string base = meshFile;
  const std::size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base.erase(dot);
  // The last error stays the one of the instance's own loading: a missing
  // child file only ends the list.
  std::int32_t code = 0;
  std::string text;
  GetError(&code, &text);
  for (std::int32_t n = 1; n <= kMaxChildObjects; ++n) {
    const std::string suffix = (n < 10 ? "_0" : "_") + std::to_string(n);
    const std::string childName = std::string(instance.name) + suffix;
    const std::string childFile = base + suffix + ".KVM";
    // The new instance is already live and in this scene, which Create demands of a parent.
    if (vidMan_->runtimeInstances.Create(vidMan_->scene, childName.c_str(), childFile.c_str(), &instance) == nullptr)
      break;
  }
  // The saved text goes in as an argument, so a percent sign in it is not taken for a format.
  SetError(code, "%s", text.c_str());
}

void SceneEngine::DestroyInstance(SceneInstance* instance) {
  if (vidMan_ != nullptr) vidMan_->runtimeInstances.Destroy(instance);
}

SceneInstance* SceneEngine::LoadSceneInstance(const char* file, const char* instance) {
  if (vidMan_ == nullptr) return nullptr;
  return vidMan_->runtimeInstances.LoadFromSceneFile(vidMan_->scene, file, instance);
}

void SceneEngine::SetInstanceFlags(SceneInstance* instance, std::uint32_t flags) {
  // Adds to the flags and clears none; a handle that is not live is left alone.
  if (vidMan_ != nullptr) vidMan_->runtimeInstances.AddFlags(instance, flags);
}

void SceneEngine::RenameInstance(SceneInstance* instance, const char* name) {
  if (instance == nullptr || name == nullptr) return;
  // The engine call sets name and flags together, so the flags are saved and put back to change
  // the name alone.
  const std::uint32_t flags = instance->flags;
  SetInstanceNameAndFlags(*instance, name, 0);
  instance->flags = flags;
}

// Nothing is left to do: CreateInstance has already placed the instance in the scene.
void SceneEngine::AddInstanceToScene(SceneInstance* /*instance*/) {}

void SceneEngine::SetInstancePose(SceneInstance* instance, const Vector3& position, const Vector3& angles) {
  if (instance != nullptr)
    ::SetInstancePose(*instance, position.x, position.y, position.z, angles.x, angles.y, angles.z);
}

void SceneEngine::AttachShadowCaster(SceneInstance* caster, SceneInstance* owner) {
  // The caster's first mesh alone throws the shadow, so an instance without meshes is passed over.
  if (vidMan_ == nullptr || vidMan_->scene == nullptr || caster == nullptr || caster->meshes.empty()) return;
  // The caller is not told of a failure; it is only traced, with the engine's last error.
  if (::AttachShadowCaster(*vidMan_->scene, *caster->meshes.front(), owner, 0, 0, 0) != 0)
    TRACE(1, "Shadow caster %s not attached: %s", caster->name, lastError.errorText);
}

bool SceneEngine::InstanceBoundingBox(SceneInstance* instance, Vector3& min, Vector3& max) {
  return instance != nullptr && RuntimeInstances::LocalBounds(*instance, min, max);
}

std::int32_t SceneEngine::ChildCount(SceneInstance* instance) {
  return instance != nullptr ? static_cast<std::int32_t>(instance->children.size()) : 0;
}

SceneInstance* SceneEngine::Child(SceneInstance* instance, std::int32_t n) {
  // Valid indices run from 0 to ChildCount() - 1. The parent keeps ownership of the child
  // returned.
  if (instance == nullptr || n < 0 || static_cast<std::size_t>(n) >= instance->children.size()) return nullptr;
  return instance->children[static_cast<std::size_t>(n)].get();
}

SceneAnimation* SceneEngine::FirstKeyframeAnimation(SceneInstance* object) {
  if (object == nullptr) return nullptr;
  // Meshes without animations are passed over, so the result may belong to a later mesh than the
  // first.
  for (const auto& mesh : object->meshes)
    if (mesh->animations != nullptr && !mesh->animations->empty()) return mesh->animations->front().get();
  return nullptr;
}

// True needs at least one frame and one track; loaded data alone is not enough.
bool SceneEngine::AnimationHasKeys(const SceneAnimation* animation) {
  return animation != nullptr && animation->data != nullptr && animation->data->frameCount > 0 &&
         !animation->data->tracks.empty();
}

float SceneEngine::AnimationDuration(const SceneAnimation* animation) {
  return animation != nullptr && animation->data != nullptr ? animation->data->duration : 0.0f;
}

void SceneEngine::StartAnimation(SceneAnimation* animation) {
  if (animation != nullptr) PlayAnimation(*animation);
}

void SceneEngine::SetAnimationTime(SceneAnimation* animation, float seconds) { ::SetAnimationTime(animation, seconds); }

// Goes onto the object's first mesh, so an object without meshes gets null.
SceneAnimation* SceneEngine::LoadAnimation(SceneInstance* object, const char* file) {
  if (object == nullptr || object->meshes.empty() || file == nullptr) return nullptr;
  if (!IsSafeContentName(file)) {
    SetError(-1, "Invalid filename for animation file %s", file);
    return nullptr;
  }
  // The track is the object's place among its parent's children: the third child takes track 2,
  // and an object without a parent takes track 0. Siblings can so share one file, each with its
  // own track, and changing the order of children changes which track they get.
  std::int32_t track = 0;
  if (object->parent != nullptr) {
    const auto& siblings = object->parent->children;
    while (static_cast<std::size_t>(track) < siblings.size() && siblings[static_cast<std::size_t>(track)].get() != object)
      ++track;
  }
  return LoadMeshAnimationAt(*object->meshes.front(), file, track);
}
