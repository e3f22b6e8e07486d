#pragma once
// What the ground collection needs to know of the terrain material that a
// scene material maps to, and the look-up that answers it (the special
// effects module's terrain materials, handed in by the caller).
#include <cstdint>
#include <functional>

struct GroundMaterial {
  // Index of the terrain material; -1 when the name maps to none.
  std::int16_t index = -1;
  float dryGrip = 0.0f;
  bool legal = false;
  std::uint8_t filterId = 0;
};

// The terrain material for a scene material's name.
using GroundMaterialLookup = std::function<GroundMaterial(const char* sceneMaterialName)>;
