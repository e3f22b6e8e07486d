/*
 * Builds the white, screen-space quad that carries the status picture, placed and sized as
 * fractions of the given width and height. Returns null if the polygon can't be created.
 */
#include "vehiclegfx/cockpitstatuspicture.h"

#include "engine/polygons/polygonops.h"
#include "foundation/engine/polygon.h"

namespace cockpitstatus {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// The picture clamps at its edges.
constexpr std::uint32_t kClampedStages = 0xC00;

}  // namespace

Polygon* MakeStatusPicture(std::int32_t width, std::int32_t height) {
  Polygon* quad = nullptr;
  if (CreatePolygon(&quad, Polygon::kScreenVertexType, nullptr, 0, kClampedStages, 0) != 0) return nullptr;
  const float x0 = kLeft * static_cast<float>(width);
  const float y0 = kTop * static_cast<float>(height);
  const float x1 = x0 + kWidth * static_cast<float>(width);
  const float y1 = y0 + kHeight * static_cast<float>(height);
  // Corners run top left, bottom left, bottom right, top right, and the last two coordinates run 0
  // to 1 alongside, so the whole picture fills the quad.
  SetScreenVertex(*quad, 0, x0, y0, 0.0f, 0.0f, 0.0f, kWhite);
  SetScreenVertex(*quad, 1, x0, y1, 0.0f, 0.0f, 1.0f, kWhite);
  SetScreenVertex(*quad, 2, x1, y1, 0.0f, 1.0f, 1.0f, kWhite);
  SetScreenVertex(*quad, 3, x1, y0, 0.0f, 1.0f, 0.0f, kWhite);
  return quad;
}

}  // namespace cockpitstatus
