/*
 * Keeps a pool of scene instances that Load fills up front, Acquire shows and lends out, and
 * Release hides and takes back. The inUse mark keeps an instance from being lent twice. An entry
 * whose scene did not load stays in the pool with a null instance and is passed over.
 */
#include "vehicle/dynamics/netvehiclescenes.h"

#include "app/services/scene.h"
#include "foundation/base/link.h"

void NetVehicleScenes::Load(std::int32_t count) {
  // Drops the earlier entries with their inUse marks; a negative count gives an empty pool.
  entries_.assign(static_cast<std::size_t>(count > 0 ? count : 0), NetVehicleSceneEntry{});
  for (NetVehicleSceneEntry& entry : entries_) entry.instance = LoadScene();
}

SceneInstance* NetVehicleScenes::LoadScene() {
  SceneEngineService& scene = Linked<SceneEngineService>();
  SceneInstance* instance = scene.LoadSceneInstance(kSceneFile, kInstanceName);
  if (instance == nullptr) return nullptr;
  scene.SetInstanceFlags(instance, kLoadedFlag);
  scene.RenameInstance(instance, kLoadedName);
  scene.ShowInstance(instance, false);
  return instance;
}

SceneInstance* NetVehicleScenes::Acquire() {
  for (NetVehicleSceneEntry& entry : entries_) {
    if (entry.instance == nullptr || entry.inUse) continue;
    entry.inUse = true;
    Linked<SceneEngineService>().ShowInstance(entry.instance, true);
    return entry.instance;
  }
  return nullptr;
}

bool NetVehicleScenes::Release(SceneInstance* instance) {
  for (NetVehicleSceneEntry& entry : entries_) {
    // The null test keeps a null argument from matching an entry whose load failed.
    if (instance == nullptr || entry.instance != instance) continue;
    SceneEngineService& scene = Linked<SceneEngineService>();
    // Puts back the name and hidden state that LoadScene gave.
    scene.RenameInstance(instance, kLoadedName);
    scene.ShowInstance(instance, false);
    entry.inUse = false;
    return true;
  }
  return false;
}
