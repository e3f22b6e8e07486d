/*
 * Keeps track of instances made or taken over during a session, so that their makers' handles stay
 * usable after the scene goes. A handle enters live_ through Create, LoadFromSceneFile or Adopt.
 * SceneUnloading moves it to shells_ as an emptied object at the same address, and must run before
 * the scene frees its instances. Destroy accepts a handle in either state.
 */
#include "scene/runtimeinstances.h"

#include <algorithm>
#include <string>

#include "engine/instances/instanceops.h"
#include "engine/safefilename.h"
#include "engine/scenefiles/scenefile.h"
#include "foundation/text/textutil.h"
#include "foundation/text/lasterror.h"

namespace {

// Destroying an instance takes its children along, so the whole tree leaves the set.
void ForgetTree(std::unordered_set<const Instance*>& live, const Instance& instance) {
  live.erase(&instance);
  for (const auto& child : instance.children) ForgetTree(live, *child);
}

}  // namespace

// Defined here because the header only declares Instance, and destroying the shells needs the full
// type.
RuntimeInstances::RuntimeInstances() = default;
RuntimeInstances::~RuntimeInstances() = default;

Instance* RuntimeInstances::Create(Scene* scene, const char* name, const char* meshFile, Instance* parent) {
  const char* shownName = name != nullptr ? name : "";
  if (scene == nullptr) {
    SetError(-1, "No scene to create instance %s in", shownName);
    return nullptr;
  }
  if (meshFile == nullptr || !IsSafeContentName(meshFile)) {
    SetError(-1, "Invalid filename for mesh file %s", meshFile != nullptr ? meshFile : "");
    return nullptr;
  }
  // IsLive comes first: it compares the pointer alone, so a parent that is gone or a shell is
  // refused before its scene is read.
  if (parent != nullptr && (!IsLive(parent) || parent->scene != scene)) {
    SetError(-1, "The parent of instance %s is not one of this scene's", shownName);
    return nullptr;
  }
  Instance* instance = nullptr;
  if (::CreateInstance(scene, &instance, shownName, meshFile, 0, kCreateMoveable) != 0) return nullptr;
  if (parent != nullptr) AttachInstance(*parent, *instance);
  live_.insert(instance);
  return instance;
}

Instance* RuntimeInstances::LoadFromSceneFile(Scene* scene, const char* file, const char* name) {
  if (scene == nullptr) {
    SetError(-1, "No scene to load %s into", file != nullptr ? file : "");
    return nullptr;
  }
  if (file == nullptr || name == nullptr || LoadSceneFile(*scene, file, 0) != 0) return nullptr;
  std::string upper = name;
  for (char& c : upper) c = AsciiToUpper(c);
  Instance* instance = FindInstance(*scene, upper.c_str());
  // Adopt refuses an instance with a parent, so a child of that name counts as not found.
  if (instance == nullptr || !Adopt(instance)) {
    SetError(-1, "Scene file %s has no instance %s", file, name);
    return nullptr;
  }
  return instance;
}

bool RuntimeInstances::Adopt(Instance* instance) {
  if (instance == nullptr || instance->scene == nullptr || instance->parent != nullptr) return false;
  live_.insert(instance);
  return true;
}

void RuntimeInstances::AddFlags(Instance* instance, std::uint32_t flags) {
  if (!IsLive(instance)) return;
  const bool wasMoveable = (instance->flags & Instance::kMoveable) != 0;
  constexpr std::uint32_t kKnown =
      kCreateMoveable | kCreateStamp | kCreateBillboard | kCreateNotRendered | kCreateReflective;
  // Bits outside the known set are dropped, and flags already set are kept.
  instance->flags |= flags & kKnown;
  // A stamp or billboard also becomes moveable.
  if ((flags & (kCreateStamp | kCreateBillboard)) != 0) instance->flags |= Instance::kMoveable;
  // Only a top-level instance that has just become moveable has to change lists.
  if (wasMoveable || (instance->flags & Instance::kMoveable) == 0 || instance->parent != nullptr) return;
  // It leaves both static lists before being added again, or the scene would hold it twice.
  std::erase(instance->scene->staticInstances, instance);
  std::erase(instance->scene->readStaticInstances, instance);
  instance->flags &= ~Instance::kInStaticList;
  AddInstanceToScene(instance->scene, instance);
}

void RuntimeInstances::Destroy(Instance* instance) {
  if (instance == nullptr) return;
  if (IsLive(instance)) {
    // Must precede the destruction, since it walks the children.
    ForgetTree(live_, *instance);
    ::DestroyInstance(instance);
    return;
  }
  // An unknown handle matches no shell and is never followed.
  std::erase_if(shells_, [instance](const std::unique_ptr<Instance>& shell) { return shell.get() == instance; });
}

void RuntimeInstances::SceneUnloading(const Scene& scene) {
  // Gathered first, because the last loop erases from live_, which must not happen while iterating
  // over it.
  std::vector<Instance*> leaving;
  for (const Instance* instance : live_)
    if (instance->scene == &scene) leaving.push_back(const_cast<Instance*>(instance));
  // Children first leave their parents for the scene's top level, so that
  // no shell is freed with its parent.
  for (Instance* instance : leaving) {
    if (instance->parent != nullptr) DetachInstance(*instance->parent, *instance, false);
  }
  for (Instance* instance : leaving) {
    ReleaseInstanceContents(*instance);
    std::erase(instance->scene->moveableInstances, instance);
    std::erase(instance->scene->staticInstances, instance);
    std::erase(instance->scene->readStaticInstances, instance);
    // Cleared after the list removals above, which still reach the lists through it.
    instance->scene = nullptr;
    instance->flags &= ~(Instance::kInMoveableList | Instance::kInStaticList);
    // Ownership passes to shells_; the address stays the same, so Destroy can find it by the old
    // handle.
    shells_.emplace_back(instance);
    live_.erase(instance);
  }
}

bool RuntimeInstances::LocalBounds(const Instance& instance, Vector3& min, Vector3& max) {
  if (instance.meshes.empty()) return false;
  // Starts from a real corner: boxes spanning 1 to 2 and 4 to 5 give 1 to 5, where a start at zero
  // would give 0 to 5.
  min = max = instance.meshes.front()->box[0];
  for (const auto& mesh : instance.meshes) {
    for (const Vector3& corner : mesh->box) {
      min = {std::min(min.x, corner.x), std::min(min.y, corner.y), std::min(min.z, corner.z)};
      max = {std::max(max.x, corner.x), std::max(max.y, corner.y), std::max(max.z, corner.z)};
    }
  }
  return true;
}
