/*
 * Turns a screen size into the interface's rectangle; a zero or negative size comes back unchanged
 * at x 0, before the division.
 */
#include "scene/uiarea.h"

UserInterfaceArea ComputeUserInterfaceArea(std::int32_t width, std::int32_t height, bool widescreenUI) {
  UserInterfaceArea area;
  area.width = width;
  area.height = height;
  if (width <= 0 || height <= 0) return area;
  const double aspect = static_cast<double>(width) / height;
  // The width a 4:3 area of the screen's height takes.
  const auto fourThirdsWidth = static_cast<std::int32_t>(width * (4.0 / 3.0) / aspect);
  const bool tripleScreen = aspect + 0.05 >= 3.75;
  if (tripleScreen) {
    // 5760 x 1080 gives x 1920 and width 1920.
    area.x = area.width = width / 3;
    area.narrow = true;
  } else if (aspect > 1.34 && !widescreenUI) {
    area.width = fourThirdsWidth;
    area.x = (width - area.width) >> 1;
    area.narrow = true;
  }
  return area;
}
