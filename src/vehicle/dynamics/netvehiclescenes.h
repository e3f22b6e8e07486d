#pragma once
// The placeholder car scenes kept ready for cars of clients joining a
// network session, each lent out to one car at a time.
#include <cstdint>
#include <vector>

struct Instance;
using SceneInstance = Instance;

struct NetVehicleSceneEntry {
  SceneInstance* instance = nullptr;
  bool inUse = false;
  void Reset() {
    instance = nullptr;
    inUse = false;
  }
};

class NetVehicleScenes {
 public:
  static constexpr const char* kSceneFile = "MultiplayerVehicle.SCN";
  static constexpr const char* kInstanceName = "TEMPNETVEH";
  static constexpr const char* kLoadedName = "TEMPNETVEHLOADED";
  static constexpr std::uint32_t kLoadedFlag = 0x100000u;

  // count entries, each filled with a freshly loaded scene (or none).
  void Load(std::int32_t count);
  void Clear() { entries_.clear(); }
  // Loads the scene file and readies its car instance, hidden; null when
  // the file does not load or has no such instance.
  static SceneInstance* LoadScene();
  // A free scene, now shown and in use; null when none is free.
  SceneInstance* Acquire();
  // Hides the scene and frees its entry; false when no entry holds it.
  bool Release(SceneInstance* instance);
  const std::vector<NetVehicleSceneEntry>& Entries() const { return entries_; }

 private:
  std::vector<NetVehicleSceneEntry> entries_;
};
