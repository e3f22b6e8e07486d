/*
 * Lays out the icon grid of the driving-aids page and packs the settings behind it into one word.
 * Cockpit holds both results: it keeps the panel until its release and compares each frame's word
 * with the last one to tell the in-race display whether the settings changed. Nothing is stored
 * here, so neither function depends on the other having run.
 */
#include "vehiclegfx/cockpitaidspanel.h"

#include <algorithm>

#include "engine/polygons/polygonops.h"
#include "foundation/engine/polygon.h"

namespace cockpitaids {

namespace {

constexpr std::int32_t kRows = 6;
constexpr std::int32_t kColumns = 2;
constexpr std::int32_t kNoCulling = 1;

// Where the icons sit on the display, as shares of its size, and where
// their pictures sit in the icon texture.
constexpr float kLeft = 0.346f, kColumnStep = 0.154f, kIconWidth = 0.11f;
constexpr float kTop = 0.055f, kRowStep = 0.15f, kIconHeight = 0.145f;
constexpr float kULeft = 0.902f, kURight = 0.945f, kUStep = 0.049f;
constexpr float kVTop = 0.707f, kVBottom = 0.75f, kVStep = 0.049f;

}  // namespace

std::uint32_t PackAidSettings(const AidSettings& settings) {
  std::uint32_t word = 0;
  // Each pass moves the earlier settings up two bits, so twelve settings fill 24 bits and the word
  // can never equal kNoAidsState. The clamp keeps a level such as 5 out of its neighbour's bits;
  // it packs as 3.
  for (std::int32_t level : settings) word = (word << 2) | static_cast<std::uint32_t>(std::clamp(level, 0, 3));
  return word;
}

Polygon* MakeAidsPanel(Texture* texture, std::int32_t width, std::int32_t height) {
  Polygon* panel = nullptr;
  if (CreatePolygon(&panel, Polygon::kScreenVertexType, texture, 0, 0, 0) != 0) return nullptr;
  panel->flags |= Polygon::kTriangleList;
  panel->cullMode = kNoCulling;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  std::int32_t n = 0;
  for (std::int32_t row = 0; row < kRows; ++row) {
    for (std::int32_t column = 0; column < kColumns; ++column) {
      const float x0 = (kLeft + static_cast<float>(column) * kColumnStep) * w;
      const float y0 = (kTop + static_cast<float>(row) * kRowStep) * h;
      const float x1 = x0 + kIconWidth * w;
      const float y1 = y0 + kIconHeight * h;
      const float u0 = kULeft + static_cast<float>(column) * kUStep;
      const float u1 = kURight + static_cast<float>(column) * kUStep;
      const float v0 = kVTop + static_cast<float>(row) * kVStep;
      const float v1 = kVBottom + static_cast<float>(row) * kVStep;
      // The corners in the order the fonts lay out a glyph's two triangles.
      const float corners[kVerticesPerIcon][4] = {
          {x0, y0, u0, v0}, {x0, y1, u0, v1}, {x1, y1, u1, v1}, {x1, y1, u1, v1}, {x1, y0, u1, v0}, {x0, y0, u0, v0},
      };
      // n runs on across the icons, so an icon's first vertex is (2 * row + column) * 6: row 2,
      // right column, starts at 30.
      for (const auto& c : corners) SetScreenVertex(*panel, n++, c[0], c[1], 0.0f, c[2], c[3], kUnlitColour);
    }
  }
  return panel;
}

}  // namespace cockpitaids
