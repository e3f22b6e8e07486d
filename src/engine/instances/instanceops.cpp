/*
 * Makes, finds, attaches, shows and frees instances, and moves their ownership between the scene's
 * plain-pointer lists and a parent's list of unique_ptr. CreateInstance fills a record through
 * InitInstance and hands it to AddInstanceToScene; AttachInstance and DetachInstance carry it to a
 * parent and back. The parent pointer tells ReleaseInstance which side has to free the record.
 * Contents go before the record, because lights and the scene's receiver lists hold plain pointers
 * to it.
 */
#include "engine/instances/instanceops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/boundedname.h"
#include "engine/collision/collisionpoints.h"
#include "engine/instances/instancepose.h"
#include "engine/lights/lightops.h"
#include "engine/meshes/meshfile.h"
#include "engine/meshes/meshops.h"
#include "engine/projectors/projectorops.h"
#include "engine/reflections/reflectionmappers.h"
#include "engine/shadows/shadowops.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// The kMoveable flag alone picks the list, so it must be settled before the instance is added.
std::vector<Instance*>& SceneListOf(Scene& scene, const Instance& instance) {
  return (instance.flags & Instance::kMoveable) != 0 ? scene.moveableInstances : scene.staticInstances;
}

// Joins neighbouring meshes whose distance bands meet into one chain that measures from a single
// point, the first mesh's world centre. With lodOut 50 followed by lodIn 50, the first lodOut
// becomes 50.005, so the bands overlap slightly instead of just touching. A third mesh that starts
// where the second ends gets the first mesh's point too. Only list neighbours are compared, so
// mesh order matters.
void LinkLodChains(Instance& instance) {
  Mesh* previous = nullptr;
  for (auto& owned : instance.meshes) {
    Mesh& mesh = *owned;
    if (previous != nullptr && std::fabs(previous->lodOut - mesh.lodIn) < 0.0001f) {
      previous->lodOut *= 1.0001f;
      mesh.lodReference = previous->lodReference;
    } else {
      mesh.lodReference = &mesh.worldCentre;
    }
    previous = &mesh;
  }
}

}  // namespace

// Bits are only added here, so a second call with fewer creation flags takes none away. Names end
// up in upper case while FindInstance compares exact bytes, so a lookup for "car" misses an
// instance stored as "CAR".
int SetInstanceNameAndFlags(Instance& instance, const char* name, std::uint32_t creationFlags) {
  CopyBoundedName(instance.name, name);
  for (char& c : instance.name) c = AsciiToUpper(c);
  if ((creationFlags & kCreateMoveable) != 0) instance.flags |= Instance::kMoveable;
  // Stamps and billboards turn with the view in RefreshInstanceMatrix, so they count as moveable
  // even when kCreateMoveable is absent.
  if ((creationFlags & kCreateStamp) != 0) instance.flags |= Instance::kStamp | Instance::kMoveable;
  if ((creationFlags & kCreateBillboard) != 0) instance.flags |= Instance::kBillboard | Instance::kMoveable;
  if ((creationFlags & kCreateNotRendered) != 0) instance.flags |= Instance::kNotRendered;
  instance.flags |= Instance::kInitialising;
  if ((creationFlags & kCreateReflective) != 0) instance.flags |= Instance::kReflective;
  return 0;
}

int InitInstance(Instance& instance, const char* name, const char* meshFile, std::int32_t /*reserved*/,
                 std::uint32_t creationFlags) {
  SetInstanceNameAndFlags(instance, name, creationFlags);
  if (meshFile != nullptr && LoadMeshFile(instance, meshFile, nullptr, nullptr, 0) != 0) return -1;
  // Whether there are children is asked only after the load. A top-level instance with children
  // gets one sphere around the whole family, which the form of CullInstance without a mesh tests.
  const bool hierarchy = instance.parent == nullptr && !instance.children.empty();
  if (hierarchy) instance.flags |= Instance::kHierarchySphere;
  ComputeInstanceBounds(instance, nullptr, hierarchy);
  LinkLodChains(instance);
  UpdateInstanceReflection(instance);
  instance.flags &= ~Instance::kInitialising;
  return 0;
}

int CreateInstance(Scene* scene, Instance** out, const char* name, const char* meshFile, std::int32_t reserved,
                   std::uint32_t creationFlags) {
  auto instance = std::make_unique<Instance>(scene);
  if (InitInstance(*instance, name, meshFile, reserved, creationFlags) != 0) {
    for (auto& mesh : instance->meshes) ReleaseMesh(*mesh);
    return -1;
  }
  // From here the scene's list owns the instance; with a null scene no list takes it and only out
  // leads to it.
  Instance* made = instance.release();
  AddInstanceToScene(scene, made);
  if (out != nullptr) *out = made;
  return 0;
}

void AddInstanceToScene(Scene* scene, Instance* instance) {
  if (scene == nullptr || instance == nullptr) return;
  instance->scene = scene;
  SceneListOf(*scene, *instance).push_back(instance);
  // Once visibility groups exist the static list may lack instances, so this second list keeps
  // them all for StaticInstancesAsRead.
  if (!scene->groups.empty() && (instance->flags & Instance::kMoveable) == 0)
    scene->readStaticInstances.push_back(instance);
  instance->flags |= (instance->flags & Instance::kMoveable) != 0 ? Instance::kInMoveableList : Instance::kInStaticList;
}

// Frees the instance even when the scene is null or no list holds it. A child must not come this
// way, since its parent's unique_ptr would free it a second time.
void RemoveInstanceFromScene(Scene* scene, Instance* instance) {
  if (instance == nullptr) return;
  if (scene != nullptr) {
    std::erase(scene->moveableInstances, instance);
    std::erase(scene->staticInstances, instance);
    std::erase(scene->readStaticInstances, instance);
    // The headlight limit measures from the viewed car: never from a freed one.
    if (scene->viewedCarInstance == instance) scene->viewedCarInstance = nullptr;
  }
  delete instance;
}

// Calling it again for an existing child moves nothing and only renews the parent pointer and the
// shadow links. The child must come from new, as a unique_ptr will delete it.
void AttachInstance(Instance& parent, Instance& child) {
  auto& children = parent.children;
  const bool already = std::any_of(children.begin(), children.end(),
                                   [&child](const std::unique_ptr<Instance>& c) { return c.get() == &child; });
  if (!already) {
    std::unique_ptr<Instance> owned;
    if (child.parent != nullptr) {
      auto& siblings = child.parent->children;
      for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() != &child) continue;
        // Ownership is taken before the erase, which would otherwise destroy the child along with
        // its slot.
        owned = std::move(*it);
        siblings.erase(it);
        break;
      }
    }
    if (!owned) {
      // A top-level instance (or one nobody holds yet) passes to the parent.
      if (child.scene != nullptr) {
        std::erase(child.scene->moveableInstances, &child);
        std::erase(child.scene->staticInstances, &child);
      }
      owned.reset(&child);
    }
    child.flags &= ~(Instance::kInMoveableList | Instance::kInStaticList);
    children.push_back(std::move(owned));
  }
  child.parent = &parent;
  // The child's casters draw into the map of the parent's first caster.
  SceneShadow* parentShadow = nullptr;
  for (auto& mesh : parent.meshes)
    if ((parentShadow = mesh->shadow) != nullptr) break;
  if (parentShadow == nullptr) return;
  for (auto& mesh : child.meshes)
    if (mesh->shadow != nullptr) AttachSubShadow(*parentShadow, *mesh->shadow);
}

void DetachInstance(Instance& parent, Instance& child, bool keepOwnShadow) {
  auto& children = parent.children;
  for (auto it = children.begin(); it != children.end(); ++it) {
    if (it->get() != &child) continue;
    // Released first, because erasing a filled unique_ptr would delete the child that the scene is
    // about to take over.
    it->release();
    children.erase(it);
    child.parent = nullptr;
    AddInstanceToScene(child.scene, &child);
    // Every pair of casters is tried, so the link is undone whichever parent mesh holds it.
    for (auto& childMesh : child.meshes) {
      if (childMesh->shadow == nullptr) continue;
      for (auto& parentMesh : parent.meshes)
        if (parentMesh->shadow != nullptr) DetachSubShadow(*parentMesh->shadow, *childMesh->shadow, keepOwnShadow);
    }
    return;
  }
}

void AddInstanceMesh(Instance& instance, std::unique_ptr<Mesh> mesh) {
  if (mesh) instance.meshes.push_back(std::move(mesh));
}

// The receiver and lit lists hold plain pointers, so they are cleaned before the last erase frees
// the mesh.
void RemoveInstanceMesh(Instance& instance, Mesh* mesh) {
  if (mesh != nullptr) DestroyMeshShadow(*mesh);
  std::erase(instance.receiverMeshes, mesh);
  std::erase(instance.litMeshes, mesh);
  std::erase_if(instance.meshes, [mesh](const std::unique_ptr<Mesh>& owned) { return owned.get() == mesh; });
}

namespace {

Instance* FindAmong(const std::vector<Instance*>& list, const char* name) {
  for (Instance* instance : list) {
    // A descendant is preferred to its ancestor of the same name. The scene is dereferenced here,
    // so listed instances need theirs set, as AddInstanceToScene does.
    if (!instance->children.empty())
      if (Instance* hit = FindInstance(*instance->scene, name, instance)) return hit;
    if (std::strcmp(instance->name, name) == 0) return instance;
  }
  return nullptr;
}

}  // namespace

const std::vector<Instance*>& StaticInstancesAsRead(const Scene& scene) {
  return scene.groups.empty() ? scene.staticInstances : scene.readStaticInstances;
}

// With a parent given, only what lies below it is searched and the parent's own name is not
// matched. Without one, moveable instances win over static ones of the same name.
Instance* FindInstance(const Scene& scene, const char* name, const Instance* parent) {
  if (name == nullptr) return nullptr;
  if (parent != nullptr) {
    for (const auto& child : parent->children) {
      if (!child->children.empty())
        if (Instance* hit = FindInstance(scene, name, child.get())) return hit;
      if (std::strcmp(child->name, name) == 0) return child.get();
    }
    return nullptr;
  }
  if (Instance* hit = FindAmong(scene.moveableInstances, name)) return hit;
  // Instances a visibility group took are found as well.
  return FindAmong(StaticInstancesAsRead(scene), name);
}

Mesh* FindInstanceMesh(const Instance& instance, const char* name) {
  for (const auto& mesh : instance.meshes)
    if (name != nullptr && std::strcmp(mesh->name, name) == 0) return mesh.get();
  return nullptr;
}

std::int32_t GetMeshCount(const Scene& scene) {
  return static_cast<std::int32_t>(scene.moveableInstances.size() + StaticInstancesAsRead(scene).size());
}

// With 3 moveable and 2 static instances, n = 4 becomes 4 - 3 = 1, the second static one, and n =
// 5 gives null. An index holds only until a list changes.
Instance* GetMesh(const Scene& scene, std::int32_t n) {
  const auto moveable = static_cast<std::int32_t>(scene.moveableInstances.size());
  if (n < 0) return nullptr;
  if (n < moveable) return scene.moveableInstances[static_cast<std::size_t>(n)];
  n -= moveable;
  const std::vector<Instance*>& statics = StaticInstancesAsRead(scene);
  if (n < static_cast<std::int32_t>(statics.size())) return statics[static_cast<std::size_t>(n)];
  return nullptr;
}

// shown is applied before rendered, so 0 with 1 leaves the instance hidden but kNotRendered clear.
// Hiding sets both bits while shown 1 clears only kHidden, so undoing it takes rendered 1 as well.
int ShowInstance(Instance& instance, std::int32_t shown, std::int32_t rendered, std::int32_t recurse) {
  if (recurse == 1)
    for (auto& child : instance.children) ShowInstance(*child, shown, rendered, recurse);
  if (shown == 1) instance.flags &= ~Instance::kHidden;
  if (shown == 0) instance.flags |= Instance::kHidden | Instance::kNotRendered;
  if (rendered == 1) instance.flags &= ~Instance::kNotRendered;
  if (rendered == 0) instance.flags |= Instance::kNotRendered;
  return 0;
}

void HideInstance(Instance& instance) { instance.flags |= Instance::kHidden | Instance::kNotRendered; }
void UnhideInstance(Instance& instance) { instance.flags &= ~(Instance::kHidden | Instance::kNotRendered); }

void GetInstanceShown(const Instance& instance, std::int32_t* shown, std::int32_t* rendered) {
  if (shown != nullptr) *shown = (instance.flags & Instance::kHidden) == 0 ? 1 : 0;
  if (rendered != nullptr) *rendered = (instance.flags & Instance::kNotRendered) == 0 ? 1 : 0;
}

// The selecting bit is also stored in the flags as a mark that the word holds a value. When which
// names both words, only the first is written.
void SetInstanceUserData(Instance& instance, std::int32_t value, std::uint32_t which) {
  if ((which & Instance::kUserWord1) != 0) {
    instance.flags |= Instance::kUserWord1;
    instance.userWord1 = value;
  } else if ((which & Instance::kUserWord2) != 0) {
    instance.flags |= Instance::kUserWord2;
    instance.userWord2 = value;
  }
}

// Leaves value untouched when the wanted word was never set, so the caller's initial value serves
// as the default.
void GetInstanceUserData(const Instance& instance, std::int32_t& value, std::uint32_t which) {
  if ((instance.flags & which & Instance::kUserWord1) != 0) {
    value = instance.userWord1;
  } else if ((instance.flags & which & Instance::kUserWord2) != 0) {
    value = instance.userWord2;
  }
}

bool InstanceUsesMaterial(const Instance& instance, const Material* material, bool recurse) {
  if (recurse)
    for (const auto& child : instance.children)
      if (InstanceUsesMaterial(*child, material, true)) return true;
  for (const auto& mesh : instance.meshes)
    for (const MeshSection& section : mesh->sections)
      if (section.material == material) return true;
  return false;
}

std::int32_t GetInstanceVertexTotal(const Instance& instance, std::int32_t key) {
  switch (key) {
    case 4096: return instance.vertexTotal64;
    case 0x8000: return instance.vertexTotal88;
    case 0x10000: return instance.vertexTotal128;
    default: return 0;
  }
}

std::int32_t GetInstanceIndexTotal(const Instance& instance) { return instance.indexTotal; }

void ReleaseInstanceDeviceBuffers(Instance& instance) {
  for (auto& child : instance.children) ReleaseInstanceDeviceBuffers(*child);
  for (auto& mesh : instance.meshes) ReleaseMeshBuffers(*mesh);
}

// Shadows go first, while their meshes still exist; then each child is emptied and freed before
// this instance's own meshes. The record stays, with the flags for the scene lists it has left
// cleared.
void ReleaseInstanceContents(Instance& instance) {
  Scene* scene = instance.scene;
  for (auto& mesh : instance.meshes) DestroyMeshShadow(*mesh);
  while (!instance.children.empty()) {
    std::unique_ptr<Instance> child = std::move(instance.children.front());
    instance.children.erase(instance.children.begin());
    ReleaseInstanceContents(*child);
  }
  while (!instance.meshes.empty()) {
    ReleaseMesh(*instance.meshes.front());
    instance.meshes.erase(instance.meshes.begin());
  }
  ReleaseCollisionPoints(instance);
  ForgetReflectionInstance(instance);
  instance.deviceArray.clear();
  instance.responses.clear();
  if (scene != nullptr) {
    std::erase(scene->staticReceivers, &instance);
    std::erase(scene->dynamicReceivers, &instance);
    std::erase(scene->staticLitInstances, &instance);
    std::erase(scene->moveableLitInstances, &instance);
    // UpdateLightWorld reads the matrix of the attached instance, so a light left attached would
    // follow a freed one.
    DetachLights(*scene, &instance);
    ForgetInstanceInProjectors(*scene, instance);
    // Collected receiver geometry may lie in the meshes just released.
    InvalidateSceneShadowGeometry(*scene);
  }
  instance.flags &= ~(Instance::kStaticLit | Instance::kMoveableLit | Instance::kStaticReceiver |
                      Instance::kDynamicReceiver);
  instance.receiverMeshes.clear();
  instance.litMeshes.clear();
}

void ReleaseInstance(Instance& instance) {
  ReleaseInstanceContents(instance);
  if (instance.parent != nullptr) {
    // This erase frees the child itself, so nothing may touch the instance afterwards.
    std::erase_if(instance.parent->children,
                  [&instance](const std::unique_ptr<Instance>& child) { return child.get() == &instance; });
    return;
  }
  RemoveInstanceFromScene(instance.scene, &instance);
}

void DestroyInstance(Instance* instance) {
  if (instance != nullptr) ReleaseInstance(*instance);
}

float DistanceSquared(const Vector3& a, const Vector3& b) { return (a - b).LengthSquared(); }
