#pragma once
// Where the vehicle-status page shows the car's picture on a multi-function
// display: a screen quad over the left half of the display, placed by that
// display's own size (cars whose displays differ each get theirs).
#include <cstdint>

struct Polygon;

namespace cockpitstatus {

// Its place and size as shares of the display's width and height.
inline constexpr float kLeft = 0.065f, kTop = 0.035f, kWidth = 0.52f, kHeight = 0.9f;

// The quad (four corners, the whole picture over it) on a display of
// width x height pixels; null when the polygon cannot be made.
Polygon* MakeStatusPicture(std::int32_t width, std::int32_t height);

}  // namespace cockpitstatus
