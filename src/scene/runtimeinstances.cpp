#include "scene/runtimeinstances.h"

#include <algorithm>

#include "engine/instances/instanceops.h"
#include "engine/safefilename.h"
#include "foundation/text/lasterror.h"

namespace {

void ForgetTree(std::unordered_set<const Instance*>& live, const Instance& instance) {
  live.erase(&instance);
  for (const auto& child : instance.children) ForgetTree(live, *child);
}

}  // namespace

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

void RuntimeInstances::Destroy(Instance* instance) {
  if (instance == nullptr) return;
  if (IsLive(instance)) {
    ForgetTree(live_, *instance);
    ::DestroyInstance(instance);
    return;
  }
  std::erase_if(shells_, [instance](const std::unique_ptr<Instance>& shell) { return shell.get() == instance; });
}

void RuntimeInstances::SceneUnloading(const Scene& scene) {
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
    instance->scene = nullptr;
    instance->flags &= ~(Instance::kInMoveableList | Instance::kInStaticList);
    shells_.emplace_back(instance);
    live_.erase(instance);
  }
}

bool RuntimeInstances::LocalBounds(const Instance& instance, Vector3& min, Vector3& max) {
  if (instance.meshes.empty()) return false;
  min = max = instance.meshes.front()->box[0];
  for (const auto& mesh : instance.meshes) {
    for (const Vector3& corner : mesh->box) {
      min = {std::min(min.x, corner.x), std::min(min.y, corner.y), std::min(min.z, corner.z)};
      max = {std::max(max.x, corner.x), std::max(max.y, corner.y), std::max(max.z, corner.z)};
    }
  }
  return true;
}
