/*
 * Builds groups from names and later turns the names into pointers. While a scene is read, names
 * gather in each group's lists; once everything is loaded, ResolveSceneGroups looks them up, moves
 * the instances out of the scene's lists into their group and fits the bounds. From then on the
 * group owns those instances but merely points at lights and other groups. Teardown follows the
 * same split: instances are deleted, the other lists just emptied.
 */
#include "engine/groups/groupops.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/boundedname.h"
#include "engine/groups/groupbounds.h"
#include "engine/instances/instanceops.h"
#include "engine/lights/lightops.h"
#include "foundation/base/trace.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/text/textutil.h"

namespace {

// The draw mask is the word every drawing test reads; the load mask the one
// the scene reader checks.
constexpr int kDrawMask = 0;
constexpr int kLoadMask = 1;

void ChangeMask(int which, std::uint32_t bits, std::int32_t on) {
  std::uint32_t& mask = engineSwitches.visibilityMasks[which];
  // Only the low byte of on counts: 1 sets the bits, 0 and 256 both clear them.
  mask = (on & 0xFF) != 0 ? mask | bits : mask & ~bits;
}

void AddName(std::vector<std::string>& list, const char* name) {
  if (name == nullptr) return;
  // The cut comes before the search for duplicates, so two names alike in their first 63
  // characters are kept as one.
  std::string text(name, strnlen(name, SceneGroup::kMaxListName));
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Takes every name of the list that find resolves into out; the rest stay
// and are traced.
template <class T, class Find>
void Resolve(const SceneGroup& group, const char* what, std::vector<std::string>& names, std::vector<T*>& out,
             Find&& find) {
  // The predicate does the work as well as deciding: it stores what it found, and its true removes
  // the name.
  std::erase_if(names, [&](const std::string& name) {
    T* found = find(name);
    if (found == nullptr) {
      TRACE(1, "Group %s: %s %s not found", group.name, what, name.c_str());
      return false;
    }
    AddOnce(out, found);
    return true;
  });
}

}  // namespace

void SetGlobalLoadMask(std::uint32_t bits, std::int32_t on) { ChangeMask(kLoadMask, bits, on); }
void SetGlobalDrawFlag(std::uint32_t bits, std::int32_t on) { ChangeMask(kDrawMask, bits, on); }

SceneGroup* CreateGroup() { return new SceneGroup; }

// These only record text; nothing is looked up yet, so a name may refer to something read later.
void AddGroupInstanceName(SceneGroup& group, const char* name) { AddName(group.instanceNames, name); }
void AddGroupLightName(SceneGroup& group, const char* name) { AddName(group.lightNames, name); }
void AddGroupLinkName(SceneGroup& group, const char* name) { AddName(group.linkNames, name); }
void AddGroupAdjacentName(SceneGroup& group, const char* name) { AddName(group.adjacentNames, name); }

void SetGroupName(SceneGroup& group, const char* name, std::uint32_t flags) {
  CopyBoundedName(group.name, name);
  // Lookups compare exactly, so "Pit" no longer finds a group stored as "PIT"; link and adjacent
  // names must be given in upper case.
  for (char& c : group.name) c = AsciiToUpper(c);
  // Replaces the whole word, including any stored test answer.
  group.flags = flags;
}

void AddSceneGroup(Scene& scene, SceneGroup* group) {
  if (group == nullptr) return;
  group->scene = &scene;
  // Once a scene has groups, its static instances are found through the
  // as-read list: it starts with those read before the first group, so that
  // blocks after the groups still find them by name.
  if (scene.groups.empty()) scene.readStaticInstances = scene.staticInstances;
  // Must follow the check for an empty list above, which recognises the scene's first group.
  AddOnce(scene.groups, group);
}

SceneGroup* FindGroup(const Scene& scene, const char* name) {
  if (name == nullptr) return nullptr;
  for (SceneGroup* group : scene.groups)
    if (std::strcmp(group->name, name) == 0) return group;
  return nullptr;
}

void ResolveGroupInstances(SceneGroup& group) {
  // The group must have been added to a scene first; the pointer is used unchecked.
  Scene& scene = *group.scene;
  const auto take = [&scene, &group](const std::string& name) -> Instance* {
    // Only top-level instances still in the scene's lists can change hands:
    // one that an earlier group took stays that group's alone.
    Instance* instance = FindInstance(scene, name.c_str());
    // A child belongs to its parent's list of unique pointers, so a group taking it would make a
    // second owner.
    if (instance == nullptr || instance->parent != nullptr) return nullptr;
    if ((instance->flags & (Instance::kInMoveableList | Instance::kInStaticList)) == 0) {
      TRACE(1, "Group %s: instance %s belongs to another group already", group.name, name.c_str());
      return nullptr;
    }
    std::erase(scene.moveableInstances, instance);
    std::erase(scene.staticInstances, instance);
    // Clearing both bits marks the instance as taken, which makes a later group's claim fail the
    // test above.
    instance->flags &= ~(Instance::kInMoveableList | Instance::kInStaticList);
    return instance;
  };
  Resolve(group, "instance", group.instanceNames, group.instances, take);
}

void ResolveGroupLights(SceneGroup& group) {
  Scene& scene = *group.scene;
  // Lights are not taken out of the scene here, so several groups may hold the same one.
  Resolve(group, "light", group.lightNames, group.lights,
          [&scene](const std::string& name) { return FindLight(scene, name.c_str(), 0); });
}

void ResolveGroupLinks(SceneGroup& group) {
  const Scene& scene = *group.scene;
  Resolve(group, "link", group.linkNames, group.links,
          [&scene](const std::string& name) { return FindGroup(scene, name.c_str()); });
}

void ResolveGroupAdjacent(SceneGroup& group) {
  const Scene& scene = *group.scene;
  Resolve(group, "adjacent group", group.adjacentNames, group.adjacent,
          [&scene](const std::string& name) { return FindGroup(scene, name.c_str()); });
}

void ResolveSceneGroups(Scene& scene) {
  if (scene.groups.empty()) return;
  // Copied before the loop, because resolving removes instances from the static list.
  scene.readStaticInstances = scene.staticInstances;
  for (SceneGroup* group : scene.groups) {
    ResolveGroupInstances(*group);
    ResolveGroupLights(*group);
    ResolveGroupLinks(*group);
    ResolveGroupAdjacent(*group);
    // Needs the group's instances resolved, as their vertices shape the box. Links may name groups
    // later in the list, since all are already added.
    BuildGroupBounds(*group);
  }
  // A moveable instance a group took is no longer walked as read.
  std::erase_if(scene.readStaticInstances, [](const Instance* instance) {
    return (instance->flags & Instance::kMoveable) != 0;
  });
}

void ClearGroupInstances(SceneGroup& group) {
  while (!group.instances.empty()) {
    Instance* instance = group.instances.front();
    group.instances.erase(group.instances.begin());
    // The as-read list still points at instances the group took, so the pointer is dropped before
    // the delete.
    if (group.scene != nullptr) std::erase(group.scene->readStaticInstances, instance);
    ReleaseInstanceContents(*instance);
    delete instance;
  }
  // These are borrowed pointers, so clearing the lists frees nothing.
  group.lights.clear();
  group.links.clear();
  group.adjacent.clear();
}

// The group's instances are raw pointers and are not freed here; ClearGroupInstances has to run
// first or they leak.
void DestroyGroup(SceneGroup* group) { delete group; }

void DestroySceneGroups(Scene& scene) {
  for (SceneGroup* group : scene.groups) {
    ClearGroupInstances(*group);
    DestroyGroup(group);
  }
  scene.groups.clear();
  // The next eye search starts from this pointer, which would otherwise name a deleted group.
  scene.currentGroup = nullptr;
  scene.readStaticInstances.clear();
}
