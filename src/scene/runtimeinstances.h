#pragma once
// The instances the scene engine makes while a session runs (grid figures,
// their signs, pit crews, track workers, the cars and their placeholders
// loaded from scene files of their own). They live in the loaded track
// scene until their maker destroys them. When the scene is unloaded first,
// each keeps an empty shell (no meshes, no children, in no scene) so that a
// handle its maker still holds stays harmless until it is destroyed.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "foundation/math/vector3.h"

struct Instance;
struct Scene;

class RuntimeInstances {
 public:
  RuntimeInstances();
  ~RuntimeInstances();
  RuntimeInstances(const RuntimeInstances&) = delete;
  RuntimeInstances& operator=(const RuntimeInstances&) = delete;

  // A new moveable instance of the mesh file in the scene, under the parent
  // (a live instance made here) or at the scene's top level; null, with the
  // last error set, without a scene, for a name that is no plain content
  // name, another parent, or a mesh that does not load.
  Instance* Create(Scene* scene, const char* name, const char* meshFile, Instance* parent);
  // Loads a further scene file into the scene and takes over its top-level
  // instance of that name (case ignored); null, with the last error set,
  // without a scene, when the file does not load or has no such instance.
  Instance* LoadFromSceneFile(Scene* scene, const char* file, const char* name);
  // Takes over a top-level instance already in the scene (a car's root
  // loaded with its own scene file); false for any other.
  bool Adopt(Instance* instance);
  // Adds creation flags (moveable, stamp, billboard, not rendered,
  // reflective) to a live instance; one that becomes moveable moves
  // to the scene's moveable list.
  void AddFlags(Instance* instance, std::uint32_t flags);
  // Releases an instance made here (with its children) or frees its shell;
  // any other handle is left alone.
  void Destroy(Instance* instance);
  // Turns every live instance made in the scene into its shell; called
  // before the scene is unloaded.
  void SceneUnloading(const Scene& scene);
  bool IsLive(const Instance* instance) const { return live_.contains(instance); }

  // Axis-aligned bounds over the instance's meshes in its own frame; false
  // without meshes.
  static bool LocalBounds(const Instance& instance, Vector3& min, Vector3& max);

 private:
  std::unordered_set<const Instance*> live_;
  std::vector<std::unique_ptr<Instance>> shells_;
};
