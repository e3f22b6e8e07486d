#pragma once
// The detail factor (0.5 to 1.0) that keeps the frame rate near a target:
// the scenery and car drawing shed detail when frames take too long and win
// it back slowly when they are quick again.
#include <array>
#include <cstdint>

struct DetailFactor {
  float value = 1.0f;
  std::int32_t ringIndex = 0;
  std::array<float, 4> frameRing{};  // the last four real frame times

  // Back to full detail with no frames seen.
  void Reset();
  // One frame of frameTime seconds; targetRate is "Auto Detail Framerate"
  // (0 keeps full detail). While menus cover the screen the detail is full
  // and the frame is not counted.
  void Update(double frameTime, std::int32_t targetRate, bool menuCovers);
};
