#pragma once
// PitBoxes: the 52 pit boxes of the track scene as the cars use them. Each
// box has a door ("PDOOR%02d", 0..51), a tent ("PTENT%02d", 0..51) and a box
// object ("PITBOX%02d", 1..52); a taken box shows its tent and box and hides
// its door. The car holding a box (the lowest slot id, or in races the best
// grid position) carries the box number on its livery.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/services/scene.h"

class PitBoxes {
 public:
  static constexpr std::int32_t kBoxes = 52;
  static constexpr std::int32_t kNoHolder = -1;

  // A car as the box rules see it.
  struct BoxCar {
    std::int32_t slotId = 0;
    std::int32_t box = -1;  // garage location, -1 none
    std::int32_t gridPosition = 0;
  };

  // Looks the 156 objects up in the loaded track scene; missing ones stay null.
  void FindObjects();
  // Forgets the objects (the scene goes).
  void Drop();
  // Shows and hides the objects by the active cars' boxes.
  void RefreshOccupancy();
  // Gives each box holder its number text.
  void RefreshNumbers();
  // Every car in use gets a new garage location; one that stood in its old
  // garage spot is moved to the new one.
  void Reassign();

  // The holder of each box (a slot id, kNoHolder when none).
  static std::array<std::int32_t, kBoxes> Holders(const std::vector<BoxCar>& cars, bool race);
  // The box number the car shows ("" when it holds no box with an object).
  const std::string& BoxNumber(std::int32_t slotId) const;

 private:
  std::vector<BoxCar> ActiveCars() const;

  std::array<SceneInstance*, kBoxes> doors_{};
  std::array<SceneInstance*, kBoxes> tents_{};
  std::array<SceneInstance*, kBoxes> boxes_{};
  std::array<std::string, 105> numbers_{};
};
