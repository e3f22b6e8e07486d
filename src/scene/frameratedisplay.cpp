/*
 * Counts frames between timer restarts and draws the resulting text each frame. Create must find
 * the font before anything else works, since on stays 0 without it; SetKind then clears the counts
 * and moves the text, and Update does the timing and drawing.
 */
#include "scene/frameratedisplay.h"

#include <algorithm>
#include <cstdio>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "scene/uiarea.h"

namespace {

constexpr float kNoMinimum = 1073741824.0f;  // 2^30: any count is lower
constexpr std::int32_t kDrawFlags = 0x40;

// The text's x for a kind: the counters sit near the right edge of a
// 1024-wide layout.
std::int32_t TextX(std::int32_t kind, const UserInterfaceArea& area, std::int32_t current) {
  // On a 1920-wide area at x = 0 the scale is 1.875, so kind 2 lands at 1860 and kinds 1 and 3 at
  // 1687. Other kinds keep their present x.
  const float scale = static_cast<float>(area.width) / 1024.0f;
  if (kind == 1 || kind == 3) return static_cast<std::int32_t>(scale * 900.0f + static_cast<float>(area.x));
  if (kind == 2) return static_cast<std::int32_t>(scale * 992.0f + static_cast<float>(area.x));
  return current;
}

}  // namespace

void FrameRateDisplay::Create(const UserInterfaceArea& area) {
  count = 0;
  minimum = 9999.0f;
  maximum = 0.0f;
  kind = 2;
  timer = CreateEngineTimer(1);
  std::snprintf(text, sizeof text, "- - ");
  textX = area.x + 2;
  textY = area.y + 2;
  secondX = area.x + 2;
  secondY = area.y + 20;
  font = Linked<SceneEngineService>().FindFont("ARIAL.TTF");
  if (font == nullptr) return;
  font->scaleX = static_cast<float>(area.width) / 1024.0f;
  font->scaleY = static_cast<float>(area.height) / 768.0f;
  font->SetColour(0xFFFFFFFFu);
  on = 1;
}

void FrameRateDisplay::SetKind(std::int32_t newKind, const UserInterfaceArea& area) {
  if (on == 0 || font == nullptr) return;
  kind = newKind;
  if (timer) timer->Restart();
  minimum = kNoMinimum;
  maximum = 0.0f;
  count = 0;
  textX = TextX(kind, area, textX);
}

bool FrameRateDisplay::SecondPassed() {
  // The count is left for the caller to clear, because kind 2 still has to print it.
  if (!timer || timer->Elapsed() <= 1.0) return false;
  minimum = std::min(minimum, static_cast<float>(count));
  maximum = std::max(maximum, static_cast<float>(count));
  timer->Restart();
  return true;
}

void FrameRateDisplay::Update(std::int32_t frameCount, double realTime) {
  if (on == 0) return;
  ++count;
  switch (kind) {
    case 0:
      if (SecondPassed()) count = 0;
      return;
    case 1:
      // Two frames are timed together, hence the 2.0: a lap of 0.04 s shows 50.00. A zero lap
      // keeps the old text and avoids the division.
      if (count % 2 == 0 && timer) {
        const double seconds = timer->Lap();
        if (seconds > 0.0) std::snprintf(text, sizeof text, "Ins: %3.2f", 2.0 / seconds);
      }
      break;
    case 2:
      if (SecondPassed()) {
        std::snprintf(text, sizeof text, "%d", count);
        count = 0;
      }
      break;
    case 3:
      // Before the first frame is timed there is no rate to show.
      std::snprintf(text, sizeof text, "Ovr: %d",
                    realTime > 0.0 ? static_cast<std::int32_t>(frameCount / realTime) : 0);
      break;
    default:
      return;
  }
  Linked<SceneEngineService>().DrawString(font, text, textX, textY, nullptr, kDrawFlags);
}

void FrameRateDisplay::Release() {
  timer.reset();
  font = nullptr;
  // With on at 0, Update returns before it could use the cleared font.
  on = kind = count = 0;
  minimum = maximum = 0.0f;
  textX = textY = secondX = secondY = 0;
  text[0] = '\0';
}
