#pragma once
// PitCrew: the crew waiting at the player's pit box. It is one scene
// instance ("STARTBOX.KVM") made from the crew's own folder; the program
// gives it no separately animated members. Main thread only.
#include <cstdint>
#include <string>

#include "app/services/scene.h"
#include "foundation/math/vector3.h"

class Slot;

class PitCrew {
 public:
  static constexpr std::uint8_t kShown = 0x1;
  static constexpr std::uint8_t kTiming = 0x2;
  static constexpr std::int32_t kPlaced = 2;
  static constexpr const char* kParentMesh = "STARTBOX.KVM";
  // How far from the spot the crew stands (m): up, and along the spot's z.
  static constexpr float kLift = 0.4f;
  static constexpr float kAhead = 2.1f;

  PitCrew() = default;
  ~PitCrew() { Reset(); }
  PitCrew(const PitCrew&) = delete;
  PitCrew& operator=(const PitCrew&) = delete;

  // Makes the crew from the folder of the script path (the script itself is
  // not read) and leaves it hidden at the car's pit spot; a missing parent
  // mesh leaves the crew empty (traced).
  void Load(const std::string& scriptPath, const std::string& instanceName, const Slot& car);
  // The crew takes its place for a stop at the spot (position, Euler angles).
  void StartService(const Vector3& position, const Vector3& orientation);
  void Show();
  void Hide();
  void SetStartTime(float t);
  bool Shown() const { return (flags & kShown) != 0; }
  void Reset();

  std::uint8_t flags = 0;
  float startTime = 0.0f;
  std::int32_t placedState = 0;
  SceneInstance* parent = nullptr;
};
