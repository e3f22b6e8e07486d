#pragma once
// The frame counter in the screen's corner: frames per second (kind 2), the
// instant rate (kind 1), the session's overall rate (kind 3), or kind 0,
// which only keeps the lowest and highest rates without drawing.
#include <cstdint>
#include <memory>

#include "foundation/engine/enginetimer.h"

struct Font;
using SceneFont = Font;
struct UserInterfaceArea;

class FrameRateDisplay {
 public:
  static constexpr int kTextSize = 64;

  // Takes the screen font and places the text in the area's corner; on only
  // once the font exists.
  void Create(const UserInterfaceArea& area);
  // Starts counting anew in that kind (only while on).
  void SetKind(std::int32_t newKind, const UserInterfaceArea& area);
  // One frame; frameCount and realTime are the session's, for kind 3.
  void Update(std::int32_t frameCount, double realTime);
  // Forgets the font and the timer and clears every field.
  void Release();

  const char* Text() const { return text; }

  std::int32_t on = 0;
  std::int32_t kind = 0;
  std::int32_t count = 0;
  float minimum = 0.0f;
  float maximum = 0.0f;
  std::unique_ptr<EngineTimer> timer;
  SceneFont* font = nullptr;
  std::int32_t textX = 0;
  std::int32_t textY = 0;
  std::int32_t secondX = 0;
  std::int32_t secondY = 0;
  char text[kTextSize] = "- - ";

 private:
  // The per-second count updates the lowest and highest seen; true when a
  // second has passed.
  bool SecondPassed();
};
