// The sky side of the weather's track scene: the night glow of the "NIGHT_"
// materials, the sky's frames, and the sky box and cloud instances the
// weather places, shows, tints and scrolls by handle.
#include <algorithm>
#include <cstring>

#include "app/services/camera.h"
#include "engine/groups/groupops.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/materials/textureanimation.h"
#include "engine/meshes/meshops.h"
#include "foundation/base/link.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/text/textutil.h"
#include "scene/runtimeinstances.h"
#include "scene/trackweatherscene.h"
#include "scene/vidman.h"

namespace {

constexpr std::uint32_t kGlowWhite = 0xFFFFFF;
// Bits of the engine's global draw mask: groups and instances marked with
// the day bit show only by day, those with the night bit only at night.
constexpr std::uint32_t kDayDrawBit = 512;
constexpr std::uint32_t kNightDrawBit = 1024;
constexpr const char* kSky = "SKY";

// Accepts null so that the result of InstanceOf can be passed in directly; the vertex methods
// below work on this first mesh and ignore further ones.
Mesh* FirstMesh(Instance* instance) {
  return instance != nullptr && !instance->meshes.empty() ? instance->meshes.front().get() : nullptr;
}

// Depth first in scene order: each instance, then its children.
void CollectByPrefix(Instance& instance, const char* prefix, std::size_t length, std::vector<Instance*>& out) {
  if (std::strncmp(instance.name, prefix, length) == 0) out.push_back(&instance);
  // Children are searched even when their parent's name does not match.
  for (auto& child : instance.children) CollectByPrefix(*child, prefix, length, out);
}

}  // namespace

// The load count is compared as well as the pointer, since a newly loaded scene may lie at the
// address of the old one. After a reset the numbering starts again at 0, so callers must look up
// their handles anew.
void TrackWeatherScene::FollowScene() {
  if (vidMan_.scene == instancesScene_ && vidMan_.sceneLoads == instancesLoad_) return;
  instances_.clear();
  instancesScene_ = vidMan_.scene;
  instancesLoad_ = vidMan_.sceneLoads;
}

// A handle is an index into instances_. The table is brought up to date before the range check,
// otherwise a pointer into an unloaded scene could be returned.
Instance* TrackWeatherScene::InstanceOf(std::int32_t handle) {
  FollowScene();
  if (handle < 0 || static_cast<std::size_t>(handle) >= instances_.size()) return nullptr;
  return instances_[static_cast<std::size_t>(handle)];
}

// An instance already in the table keeps its number: two finds give 0 and 1, and finding the first
// again gives 0. Null becomes -1, which InstanceOf turns back into null.
std::int32_t TrackWeatherScene::HandleOf(Instance* instance) {
  if (instance == nullptr) return -1;
  FollowScene();
  const auto found = std::find(instances_.begin(), instances_.end(), instance);
  if (found != instances_.end()) return static_cast<std::int32_t>(found - instances_.begin());
  instances_.push_back(instance);
  return static_cast<std::int32_t>(instances_.size() - 1);
}

void TrackWeatherScene::SetNight(bool night) {
  SetGlobalDrawFlag(kDayDrawBit, night ? 0 : 1);
  SetGlobalDrawFlag(kNightDrawBit, night ? 1 : 0);
  // The material library is global, but its materials are touched only while a scene is loaded;
  // the draw flags above are already set by then.
  if (vidMan_.scene == nullptr) return;
  for (Material* material : GlobalMaterialLibrary().materials) {
    if (material != nullptr && StrIStr(material->name, "NIGHT_") != nullptr)
      SetMaterialColor(*material, kEmissiveColour, night ? kGlowWhite : 0u);
  }
}

void TrackWeatherScene::SetSkyFrame(std::int32_t frame, float opacity) {
  const Scene* scene = vidMan_.scene;
  if (scene == nullptr) return;
  Instance* sky = ::FindInstance(*scene, kSky);
  Material* material = ::FindMaterial(GlobalMaterialLibrary(), kSky);
  if (sky == nullptr || material == nullptr) return;
  // Without a stage the opacity is skipped, yet the frame below is still set.
  if (TextureStage* stage = GetMaterialStage(*material, GetMaterialFirstStage(*material, 99))) {
    const float value = std::clamp(opacity, 0.0f, 1.0f);
    stage->factor = value;
    // The multiplication copies one byte into all four channels: 0.5 gives 127, or 0x7F, and so
    // 0x7F7F7F7F. The clamp above keeps the value within a byte.
    stage->factorColour = static_cast<std::uint32_t>(value * 255.0f) * 0x01010101u;
  }
  SetTextureAnimFrame(*sky, frame, material, 0);
}

std::int32_t TrackWeatherScene::FindInstance(const char* name, std::int32_t under) {
  const Scene* scene = vidMan_.scene;
  if (scene == nullptr || name == nullptr) return -1;
  const Instance* parent = under >= 0 ? InstanceOf(under) : nullptr;
  // A parent handle that no longer resolves fails here; going on with a null parent would search
  // as if no parent had been asked for. A negative handle asks for just that.
  if (under >= 0 && parent == nullptr) return -1;
  return HandleOf(::FindInstance(*scene, name, parent));
}

void TrackWeatherScene::FindInstancesByPrefix(const char* prefix, std::vector<std::int32_t>& out) {
  const Scene* scene = vidMan_.scene;
  if (scene == nullptr || prefix == nullptr) return;
  std::vector<Instance*> found;
  const std::size_t length = std::strlen(prefix);
  // GetMesh hands out instances here, not meshes; their children are reached through
  // CollectByPrefix. An empty prefix matches every instance walked.
  for (std::int32_t n = 0; n < GetMeshCount(*scene); ++n) {
    if (Instance* instance = GetMesh(*scene, n)) CollectByPrefix(*instance, prefix, length, found);
  }
  // Handles are appended in scene order and what the caller already had in the list stays.
  for (Instance* instance : found) out.push_back(HandleOf(instance));
}

Vector3 TrackWeatherScene::InstancePosition(std::int32_t handle) {
  Vector3 position;
  if (const Instance* instance = InstanceOf(handle))
    GetInstancePosition(*instance, &position.x, &position.y, &position.z);
  return position;
}

void TrackWeatherScene::MoveInstance(std::int32_t handle, const Vector3& position) {
  if (Instance* instance = InstanceOf(handle)) SetInstancePosition(*instance, position.x, position.y, position.z);
}

// The leading :: picks the engine's function, which the member of the same name would otherwise
// hide.
void TrackWeatherScene::ShowInstance(std::int32_t handle, bool show) {
  if (Instance* instance = InstanceOf(handle)) ::ShowInstance(*instance, show ? 1 : 0, show ? 1 : 0, 1);
}

bool TrackWeatherScene::InstanceXRange(std::int32_t handle, float& low, float& high) {
  const Instance* instance = InstanceOf(handle);
  Vector3 least;
  Vector3 most;
  // On failure low and high are left as the caller set them, so the result must be checked before
  // they are used.
  if (instance == nullptr || !RuntimeInstances::LocalBounds(*instance, least, most)) return false;
  low = least.x;
  high = most.x;
  return true;
}

std::int32_t TrackWeatherScene::VertexCount(std::int32_t handle) {
  const Mesh* mesh = FirstMesh(InstanceOf(handle));
  // Zero for a missing instance or mesh lets a loop over the vertices simply not run.
  return mesh != nullptr ? GetMeshVertexTotal(*mesh) : 0;
}

// The index is checked here against the mesh's total before the engine is asked; a bad handle or
// index gives 0, which cannot be told from a vertex lying at 0.
float TrackWeatherScene::VertexX(std::int32_t handle, std::int32_t vertex) {
  float x = 0.0f;
  if (Mesh* mesh = FirstMesh(InstanceOf(handle)); mesh != nullptr && vertex >= 0 && vertex < GetMeshVertexTotal(*mesh))
    GetMeshVertexPosition(*mesh, vertex, &x, nullptr, nullptr);
  return x;
}

// A bad handle or index reads as opaque white.
std::uint32_t TrackWeatherScene::VertexColor(std::int32_t handle, std::int32_t vertex) {
  std::uint32_t colour = 0xFFFFFFFFu;
  if (Mesh* mesh = FirstMesh(InstanceOf(handle)); mesh != nullptr && vertex >= 0 && vertex < GetMeshVertexTotal(*mesh))
    GetMeshVertexColor(*mesh, vertex, colour);
  return colour;
}

// A bad handle or index is ignored without notice to the caller.
void TrackWeatherScene::SetVertexColor(std::int32_t handle, std::int32_t vertex, std::uint32_t argb) {
  if (Mesh* mesh = FirstMesh(InstanceOf(handle)); mesh != nullptr && vertex >= 0 && vertex < GetMeshVertexTotal(*mesh))
    SetMeshVertexColorAt(*mesh, vertex, argb);
}

void TrackWeatherScene::ScrollTexture(std::int32_t handle, float du, float dv) {
  if (Instance* instance = InstanceOf(handle)) ScrollInstanceTexCoords(*instance, nullptr, 0, du, dv);
}

bool TrackWeatherScene::HasMaterial(const char* name) {
  // The scene test comes first because the library is global: without a scene the answer is false
  // even if the library holds the name.
  return vidMan_.scene != nullptr && name != nullptr && ::FindMaterial(GlobalMaterialLibrary(), name) != nullptr;
}

Vector3 TrackWeatherScene::CameraPosition() {
  float world[3] = {0.0f, 0.0f, 0.0f};
  if (!Linked<CamManService>().CurrentCameraPosition(world)) return {};
  // A camera at world 10, 2, -5 is returned as -10, -2, 5.
  return {-world[0], -world[1], -world[2]};
}
