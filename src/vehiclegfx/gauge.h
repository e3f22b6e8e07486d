#pragma once
// A needle gauge of the cockpit: a needle picture, and optionally a second
// one marking the highest value since the last reset, drawn turned about a
// pivot onto the dial texture. The value is an offset from the range's
// start; the scale turns it into the fraction of the range, which places the
// needle between its two angles (degrees, counter-clockwise from the right
// as the picture's top points), going clockwise or counter-clockwise.
//
// The gauge holds its polygons and textures until Release; the engine's
// shut-down frees whatever is left, so a gauge lets go only when told.
#include <cstdint>

struct Polygon;
struct Surface;
struct Texture;

class Gauge {
 public:
  // The peak's value after construction and after a reset.
  static constexpr float kNoPeak = -3.4028235e38f;

  Gauge() = default;
  // One holder per polygon and texture reference.
  Gauge(const Gauge&) = delete;
  Gauge& operator=(const Gauge&) = delete;

  // Texture loading by file name, shared through the engine's texture list
  // when already loaded. False (texture left null) when the file cannot be
  // had; an empty peak-needle name loads nothing.
  bool LoadBackground(const char* name);
  bool LoadNeedle(const char* name);
  bool LoadPeakNeedle(const char* name);
  // With a background texture: its polygon over the rectangle (pixels).
  void SetBackgroundRect(std::int32_t left, std::int32_t top, std::int32_t w, std::int32_t h, std::int32_t layer);
  // The pivot and the needle's size in pixels of the dial; makes the needle
  // and peak polygons on their textures.
  void SetNeedle(std::int32_t pivotX, std::int32_t pivotY, std::int32_t w, std::int32_t h, std::int32_t layer);
  // The new value (offset from the range's start); the peak first takes the
  // previous value when that was higher. Then the needles move.
  void SetValue(float offset);
  void ResetPeak() { peakValue = kNoPeak; }
  // Places the needle polygons for the present value and peak. A needle
  // too small to turn (less than two pixels both ways) is left where it
  // was, and so is any needle when the scale or the angle is not finite.
  void UpdateNeedles();
  // Draws the peak needle, then the needle, onto the target.
  void DrawNeedles(Surface* target);
  // Destroys the polygons and lets go of the textures.
  void Release();

  // The needle's angle (degrees) at the fraction of the range.
  float AngleAt(float fraction) const;

  Polygon* backgroundPolygon = nullptr;
  Polygon* needlePolygon = nullptr;
  Polygon* peakPolygon = nullptr;
  Texture* backgroundTexture = nullptr;
  Texture* needleTexture = nullptr;
  Texture* peakTexture = nullptr;
  bool counterClockwise = false;
  float angleMin = 0.0f;
  float angleMax = 0.0f;
  float value = 0.0f;
  float peakValue = kNoPeak;
  float scale = 0.0f;  // 1 / (range end - range start)
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  float uScale = 0.0f;
  float vScale = 0.0f;
  std::int32_t needleX = 0;
  std::int32_t needleY = 0;
  std::int32_t needleWidth = 0;
  std::int32_t needleHeight = 0;

 private:
  // Turns the polygon's quad to the angle of value v.
  void PlaceNeedle(Polygon& polygon, float v) const;
};
