#pragma once
// Where the user interface sits on the screen: the whole screen, a centred
// 4:3 pillar box on wide screens, or the middle screen of three.
#include <cstdint>

struct UserInterfaceArea {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 800;
  std::int32_t height = 600;
  bool narrow = false;  // narrower than the screen
};

// The area for a screen of width x height; widescreenUI asks for the full
// width on a wide single screen (three screens always use the middle one).
UserInterfaceArea ComputeUserInterfaceArea(std::int32_t width, std::int32_t height, bool widescreenUI);
