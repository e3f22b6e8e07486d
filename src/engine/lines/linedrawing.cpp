/*
 * Draws line segments either through a view, where the device takes the batch as given, or in
 * pixels, where each segment is copied, checked and clipped to the video mode's rectangle before
 * the survivors go to the device in one call. Either way a given surface loses its
 * kVideoCopyCurrent bit, even when nothing was drawn.
 */
#include "engine/lines/linedrawing.h"

#include <cmath>
#include <vector>

#include "foundation/engine/surface.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

bool Finite(const float* point) { return std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]); }

}  // namespace

bool ClipSegmentToScreen(LineSegment& segment, float width, float height) {
  struct Edge {
    int axis;
    float sign;
    float limit;
  };
  const Edge edges[] = {{0, -1.0f, 0.0f}, {0, 1.0f, width}, {1, -1.0f, 0.0f}, {1, 1.0f, height}};
  for (const Edge& edge : edges) {
    // Distance past the edge, positive outside: with width 640, a from x of 700 gives 60 and a to
    // x of 600 gives -40, so t is 60 / 100 and the from end moves to 640.
    const float f1 = edge.sign * (segment.from[edge.axis] - edge.limit);
    const float f2 = edge.sign * (segment.to[edge.axis] - edge.limit);
    if (f1 > 0.0f && f2 > 0.0f) return false;
    if (f1 <= 0.0f && f2 <= 0.0f) continue;
    // One end is outside and the other is not, so the divisor cannot be zero.
    const float t = f1 / (f1 - f2);
    float* outside = f1 > 0.0f ? segment.from : segment.to;
    for (int axis = 0; axis < 2; ++axis) outside[axis] = segment.from[axis] + t * (segment.to[axis] - segment.from[axis]);
  }
  return true;
}

void DrawSurfaceLines(Surface* surface, const LineSegment* lines, std::uint32_t colour, std::int32_t count) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  std::vector<LineSegment> kept;
  if (lines != nullptr && count > 0) {
    const auto width = static_cast<float>(device.modeWidth), height = static_cast<float>(device.modeHeight);
    kept.reserve(static_cast<std::size_t>(count));
    for (std::int32_t n = 0; n < count; ++n) {
      LineSegment segment = lines[n];
      // Finiteness is tested first because a NaN fails the clipper's comparisons and would spread
      // into the clipped end.
      if (!Finite(segment.from) || !Finite(segment.to) || !ClipSegmentToScreen(segment, width, height)) continue;
      kept.push_back(segment);
    }
  }
  if (surface == nullptr) return;
  if (!kept.empty() && (surface->kind & Surface::kRenderTarget) != 0) {
    device.DrawScreenLines(surface, kept.data(), colour, static_cast<std::int32_t>(kept.size()));
  }
  surface->kind &= ~Surface::kVideoCopyCurrent;
}

int DrawLine(Surface* surface, View* view, const LineSegment* lines, std::uint32_t colour, std::int32_t count) {
  int result = 0;
  if (view != nullptr) {
    if (count > 0) result = CurrentGraphicsDevice().DrawWorldLines(view, surface, lines, colour, count);
  } else {
    DrawSurfaceLines(surface, lines, colour, count > 0 ? 1 : 0);
  }
  if (surface != nullptr) surface->kind &= ~Surface::kVideoCopyCurrent;
  return result;
}
