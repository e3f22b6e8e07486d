#pragma once
// Every distinct mesh a loaded scene's instances use, children included.
#include <set>

#include "engine/instances/instance.h"
#include "foundation/engine/scenerecords.h"

inline void CollectInstanceMeshes(Instance& instance, std::set<Mesh*>& meshes) {
  for (auto& mesh : instance.meshes) meshes.insert(mesh.get());
  for (auto& child : instance.children) CollectInstanceMeshes(*child, meshes);
}

inline std::set<Mesh*> SceneMeshes(Scene& scene) {
  std::set<Mesh*> meshes;
  // The static instances as read include those the visibility groups hold.
  for (auto* list : {scene.groups.empty() ? &scene.staticInstances : &scene.readStaticInstances,
                     &scene.moveableInstances}) {
    for (Instance* instance : *list) CollectInstanceMeshes(*instance, meshes);
  }
  return meshes;
}
