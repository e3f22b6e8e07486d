// Rubbered-in track: two surface-effect strips, one following the line
// cars take in the dry, one the line they take in the wet.
#include <algorithm>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/groundlookup.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "world/terrain/surfacestrips.h"

namespace {

constexpr float kEdgeSearch = 1.0f;
constexpr float kNarrowStep = 0.25f;
constexpr std::int32_t kMaxLoop = 12000;
constexpr std::uint32_t kWhite = 0x00FFFFFFu;

// White with the waypoint's groove opacity (a value outside 0..1 read
// from the file is held to that range).
std::uint32_t GrooveColour(float alpha) {
  const float a = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
  return (static_cast<std::uint32_t>(254.0f * a) << 24) | kWhite;
}

}  // namespace

void AIDatabase::GrooveSection(Waypoint& w, StripSection& section, std::int32_t mode) {
  section = StripSection{};
  if (!(GrooveWidth > 0.0f)) {
    section.centre = w.position + w.perp * (w.lineLatDry + w.grooveLat);
    return;
  }
  float lateral = mode == 1 ? w.lineLatWet : w.lineLatDry + (mode == 0 ? w.grooveLat : 0.0f);
  float width = mode == 1 ? GrooveWidthWet : GrooveWidth;
  const auto place = [&] {
    section.centre = w.position + w.perp * lateral;
    section.half = w.perp * (0.5f * width);
  };
  place();

  GroundQuery query;
  if (!FindGround(w, section.centre, kEdgeSearch, query)) return;
  const float h0 = query.height;

  // Each edge over a gap in the ground moves inward until it finds ground;
  // a strip with no ground anywhere near its centre ends at width 0.
  float h1 = h0;
  while (true) {
    if (FindGround(w, section.centre - section.half, kEdgeSearch, query)) {
      h1 = query.height;
      break;
    }
    if (width <= 0.0f) break;
    width = std::max(0.0f, width - kNarrowStep);
    lateral += 0.5f * kNarrowStep;
    place();
    section.fadeStart = (1.0f - width / GrooveWidth) - (1.0f - section.fadeEnd);
  }
  float h2 = h0;
  while (true) {
    if (FindGround(w, section.centre + section.half, kEdgeSearch, query)) {
      h2 = query.height;
      break;
    }
    if (width <= 0.0f) break;
    width = std::max(0.0f, width - kNarrowStep);
    lateral -= 0.5f * kNarrowStep;
    place();
    section.fadeEnd = width / GrooveWidth - section.fadeStart;
  }
  section.centre.y = std::max(h0, (h1 + h2) * 0.5f) + GrooveHeightOffset + overlayHeight;
  section.half.y = (h2 - h1) * 0.5f;
}

void AIDatabase::BuildGroove(std::int32_t first, std::int32_t last) {
  if (!grooveOn || waypoints.empty()) return;
  const std::int32_t startIndex = last < first ? 0 : first;
  if (startIndex < 0 || startIndex >= static_cast<std::int32_t>(waypoints.size())) return;
  Waypoint* start = &waypoints[static_cast<std::size_t>(startIndex)];

  // Only a closed path gets a groove.
  std::int32_t length = 0;
  for (const Waypoint* w = start;;) {
    if (w->next == nullptr) {
      TRACE(2, "Incomplete waypoint path");
      return;
    }
    w = w->next;
    ++length;
    if (w == start) break;
    if (length > kMaxLoop) return;
  }

  SurfaceStrips& strips = Linked<SurfaceStrips>();
  strips.ClearStrips(SurfaceStrips::kDryGroove);
  strips.ClearStrips(SurfaceStrips::kWetGroove);
  StripSegment dry;
  StripSegment wet;
  GrooveSection(*start, dry.to, 0);
  GrooveSection(*start, wet.to, 1);
  dry.to.colour = GrooveColour(start->grooveAlpha);
  wet.to.colour = kWhite;
  Waypoint* w = start;
  for (std::int32_t k = 0; k < length; ++k) {
    Waypoint* n = w->next;
    dry.from = dry.to;
    wet.from = wet.to;
    GrooveSection(*n, dry.to, 0);
    GrooveSection(*n, wet.to, 1);
    dry.to.colour = GrooveColour(n->grooveAlpha);
    wet.to.colour = kWhite;
    strips.AddStripSegment(SurfaceStrips::kDryGroove, dry);
    strips.AddStripSegment(SurfaceStrips::kWetGroove, wet);
    w = n;
  }
}
