/*
 * Turns a value into the angle of a textured quad that lies over a dial. Textures must be loaded
 * before SetBackgroundRect and SetNeedle, which build polygons only for textures that are there.
 * SetValue then updates peak and value, and UpdateNeedles has PlaceNeedle work out the corners
 * through AngleAt; DrawNeedles only draws what was placed. Release gives up the polygons and
 * textures, which the gauge holds by plain pointers.
 */
#include "vehiclegfx/gauge.h"

#include <algorithm>
#include <cmath>

#include "engine/polygons/polygonops.h"
#include "engine/safefilename.h"
#include "engine/textures/textureops.h"
#include "foundation/engine/polygon.h"
#include "foundation/engine/texture.h"

namespace {

// Degrees to radians as the gauges have always turned them (a little off
// pi / 180).
constexpr float kDegrees = 0.01745433f;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// Dial and needles clamp their texture at the edges; needles are blended
// over the dial so that their keyed-out pixels leave it showing.
constexpr std::uint32_t kClampedStages = 0xC00;
constexpr std::uint32_t kBlended = 0x20;
// Sizes and places beyond any texture are held to this many pixels.
constexpr std::int32_t kMaxPixels = 1 << 15;

struct Corner {
  float u, v;
};
// Top left, bottom left, bottom right, top right: callers of SetCorner must give screen positions
// in this order, or the picture comes out turned or mirrored.
constexpr Corner kCorners[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};

bool LoadGaugeTexture(Texture*& texture, const char* name) {
  // The old texture goes first, so a failed load leaves null and not the earlier picture.
  if (texture != nullptr) ReleaseTexture(texture);
  texture = nullptr;
  if (name == nullptr || !IsSafeContentName(name)) return false;
  constexpr std::uint32_t kKinds = Surface::kSystemTexture | Surface::kColourKeyed;
  if (CreateTextureFromFile(&texture, name, 0, 0, 0, 1, 0, kKinds, Texture::kNoReduction) != 0) texture = nullptr;
  return texture != nullptr;
}

// A fresh screen quad on the texture in place of the old polygon; none
// without a texture.
void MakeQuad(Polygon*& polygon, Texture* texture, std::uint32_t renderFlags) {
  if (polygon != nullptr) DestroyPolygon(polygon);
  polygon = nullptr;
  if (texture == nullptr) return;
  if (CreatePolygon(&polygon, Polygon::kScreenVertexType, texture, renderFlags, kClampedStages, 0) != 0) {
    polygon = nullptr;
  }
}

void SetCorner(Polygon& polygon, std::int32_t n, std::int64_t x, std::int64_t y) {
  const Corner& c = kCorners[n];
  SetScreenVertex(polygon, n, static_cast<float>(x), static_cast<float>(y), 0.0f, c.u, c.v, kWhite);
}

std::int32_t HeldPixels(std::int32_t n) { return std::clamp(n, -kMaxPixels, kMaxPixels); }

// Half the needle's diagonal, squared, in the gauges' integer halving; 0
// for a needle too small to turn.
std::int64_t HalfDiagonalSquared(std::int64_t w, std::int64_t h) { return h * (h / 2) / 2 + w * (w / 2) / 2; }

}  // namespace

bool Gauge::LoadBackground(const char* name) { return LoadGaugeTexture(backgroundTexture, name); }

bool Gauge::LoadNeedle(const char* name) { return LoadGaugeTexture(needleTexture, name); }

bool Gauge::LoadPeakNeedle(const char* name) {
  // Returns before the loader, so a peak texture already held stays.
  if (name == nullptr || *name == '\0') return false;
  return LoadGaugeTexture(peakTexture, name);
}

void Gauge::SetBackgroundRect(std::int32_t left, std::int32_t top, std::int32_t w, std::int32_t h,
                              std::int32_t /*layer*/) {
  if (backgroundTexture == nullptr) return;
  MakeQuad(backgroundPolygon, backgroundTexture, 0);
  if (backgroundPolygon == nullptr) return;
  x = HeldPixels(left);
  y = HeldPixels(top);
  width = HeldPixels(w);
  height = HeldPixels(h);
  uScale = backgroundTexture->width > 0 ? static_cast<float>(width) / static_cast<float>(backgroundTexture->width) : 0;
  vScale =
      backgroundTexture->height > 0 ? static_cast<float>(height) / static_cast<float>(backgroundTexture->height) : 0;
  const std::int64_t right = std::int64_t{x} + width;
  const std::int64_t bottom = std::int64_t{y} + height;
  SetCorner(*backgroundPolygon, 0, x, y);
  SetCorner(*backgroundPolygon, 1, x, bottom);
  SetCorner(*backgroundPolygon, 2, right, bottom);
  SetCorner(*backgroundPolygon, 3, right, y);
}

void Gauge::SetNeedle(std::int32_t pivotX, std::int32_t pivotY, std::int32_t w, std::int32_t h,
                      std::int32_t /*layer*/) {
  needleX = HeldPixels(pivotX);
  needleY = HeldPixels(pivotY);
  needleWidth = HeldPixels(w);
  needleHeight = HeldPixels(h);
  // A needle with nothing to turn gets no polygons: it is never drawn.
  const bool turns = HalfDiagonalSquared(needleWidth, needleHeight) > 0;
  // Fresh quads have no place yet; the next SetValue or UpdateNeedles sets their corners.
  MakeQuad(needlePolygon, turns ? needleTexture : nullptr, kBlended);
  MakeQuad(peakPolygon, turns ? peakTexture : nullptr, kBlended);
}

void Gauge::SetValue(float offset) {
  // After the values 3, 7 and 5 the peak becomes 7 only with the 5. The initial value 0 counts
  // too, so the first call lifts a fresh peak to 0.
  if (peakValue < value) peakValue = value;
  value = offset;
  UpdateNeedles();
}

float Gauge::AngleAt(float fraction) const {
  // Clockwise from 225 to -45 sweeps 270 degrees, so a half gives 90, straight up. Where the
  // numbers run against the direction the sweep wraps: clockwise from 30 to 300 covers 90 degrees
  // and a half gives -15. Fractions are not clamped, so a value out of range turns past the ends.
  float a = angleMin;
  const float b = angleMax;
  if (!counterClockwise) {
    a -= a > b ? fraction * (a - b) : fraction * (360.0f - (b - a));
  } else {
    a += a > b ? fraction * (360.0f - (a - b)) : fraction * (b - a);
  }
  return a;
}

void Gauge::UpdateNeedles() {
  if (peakPolygon != nullptr) PlaceNeedle(*peakPolygon, peakValue);
  if (needlePolygon != nullptr) PlaceNeedle(*needlePolygon, value);
}

void Gauge::PlaceNeedle(Polygon& polygon, float v) const {
  const std::int64_t w = needleWidth;
  const std::int64_t h = needleHeight;
  const std::int64_t squared = HalfDiagonalSquared(w, h);
  if (squared <= 0) return;
  const float theta = AngleAt(v * scale) * kDegrees;
  if (!std::isfinite(theta)) return;
  const float r = std::sqrt(static_cast<float>(squared));
  // For a needle 10 by 60, squared is 925, r about 30.4 and delta, the angle between the long axis
  // and a corner, about 9.5 degrees. The integer halving keeps w / 2 no larger than r, within what
  // asin accepts.
  const float delta = std::asin(static_cast<float>(w / 2) / r);
  const std::int64_t m = std::lround(r * std::cos(delta + theta));
  const std::int64_t o = std::lround(r * std::sin(delta + theta));
  const std::int64_t p = std::lround(r * std::cos(theta - delta));
  const std::int64_t q = std::lround(r * std::sin(theta - delta));
  const std::int64_t cx = needleX;
  const std::int64_t cy = needleY;
  // Opposite corners mirror each other about the pivot, so the needle turns about its picture's
  // middle. Screen y runs downwards, hence the opposite signs on the sines.
  SetCorner(polygon, 0, cx + m, cy - o);
  SetCorner(polygon, 1, cx - p, cy + q);
  SetCorner(polygon, 2, cx - m, cy + o);
  SetCorner(polygon, 3, cx + p, cy - q);
}

void Gauge::DrawNeedles(Surface* target) {
  for (Polygon* polygon : {peakPolygon, needlePolygon}) {
    if (polygon != nullptr && polygon->usedCount > 0) DrawPolygon(*polygon, target, nullptr, 0);
  }
}

void Gauge::Release() {
  // Polygons go before the textures they were made on; nulling the members lets Release run again
  // without effect.
  for (Polygon** polygon : {&backgroundPolygon, &needlePolygon, &peakPolygon}) {
    if (*polygon != nullptr) DestroyPolygon(*polygon);
    *polygon = nullptr;
  }
  for (Texture** texture : {&backgroundTexture, &needleTexture, &peakTexture}) {
    if (*texture != nullptr) ReleaseTexture(*texture);
    *texture = nullptr;
  }
}
