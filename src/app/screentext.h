#pragma once
// Texts in a named screen font at positions given as fractions of the
// screen (or in pixels), placed relative to one of nine anchor points of the
// text's rectangle, and the anchor rule itself. Drawing goes through the
// scene engine (Linked<SceneEngineService>()); the screen's size and pixel
// offset are the video manager's.
#include <cstdint>

struct View;

// Anchors: which point of a w x h rectangle the given point (x, y) is.
enum ScreenAnchor : int {
  kAnchorTopLeft = 0,
  kAnchorTopRight = 1,
  kAnchorTopCentre = 2,
  kAnchorBottomLeft = 3,
  kAnchorBottomRight = 4,
  kAnchorBottomCentre = 5,
  kAnchorMiddleLeft = 6,
  kAnchorMiddleRight = 7,
  kAnchorCentre = 8,
};

// The rectangle's top-left corner for the anchor: false, outputs unset, for
// an anchor outside 0-8. Halves are integer divisions for ints (truncating
// towards zero) and exact for floats.
template <typename T>
bool AnchorTopLeft(int anchor, T x, T y, T w, T h, T& outX, T& outY) {
  if (anchor < kAnchorTopLeft || anchor > kAnchorCentre) return false;
  static constexpr int kColumn[9] = {0, 2, 1, 0, 2, 1, 0, 2, 1};  // 0 left, 1 centre, 2 right
  static constexpr int kRow[9] = {0, 0, 0, 2, 2, 2, 1, 1, 1};     // 0 top, 1 middle, 2 bottom
  const int column = kColumn[anchor];
  const int row = kRow[anchor];
  outX = column == 0 ? x : column == 1 ? x - w / static_cast<T>(2) : x - w;
  outY = row == 0 ? y : row == 1 ? y - h / static_cast<T>(2) : y - h;
  return true;
}

// Anchor placement, once in pixels and once in screen fractions; both add
// the screen offset afterwards (scaled by the screen size for fractions). For an
// anchor outside 0-8 only the offset is added to what the outputs held.
void AnchorPixels(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, int anchor, std::int32_t& outX,
                  std::int32_t& outY);
void AnchorFraction(int anchor, float& outX, float& outY, float x, float y, float w, float h);

// The text's size in pixels in the font at the scale (sx, sy); 0 x 0 when the
// font is not loaded. The font's own scale is kept. Outputs may be null.
void MeasureScreenText(const char* fontName, const char* text, std::int32_t* width, std::int32_t* height, float sx,
                       float sy);
// Draws the text anchored at (fx, fy), fractions of the screen, in the colour
// (ARGB) and at the scale, into target (null: the default overlay view).
// Does nothing without a font name, a text or a loaded font. The font's own
// colour and scale are put back when done.
void DrawScreenText(const char* fontName, const char* text, float fx, float fy, std::uint32_t colour, int anchor,
                    float sx, float sy, View* target);
// DrawScreenText at a pixel position of the target (of the screen without one).
void DrawScreenTextPixels(const char* fontName, const char* text, float px, float py, std::uint32_t colour, int anchor,
                          float sx, float sy, View* target);
