#include "ai/waypointcell.h"

#include <algorithm>
#include <cmath>

#include "ai/waypoint.h"

namespace {

// A cell whose neighbour coincides with it has no extent along the path:
// every point counts as this far outside.
constexpr float kDegenerateCell = 50.0f;
// More than this far above or below the surface counts as outside.
constexpr float kCellHeight = 3.0f;
// The cell reaches this share of the way to each neighbour.
constexpr float kCellReach = 0.51f;

}  // namespace

WaypointCell WaypointCell::Of(const Waypoint& w) {
  WaypointCell cell;
  cell.position = w.position;
  cell.perp = w.perp;
  cell.normal = w.normal;
  cell.edgeExtent = {w.width[0], w.width[1]};
  cell.furtherExtent = {w.dwidth[0], w.dwidth[1]};
  const Waypoint* neighbours[2] = {w.next, w.prev};
  for (std::size_t i = 0; i < 2; ++i) {
    if (neighbours[i] == nullptr) {
      cell.length[i] = INFINITY;
      continue;
    }
    const Vector3 toward = neighbours[i]->position - w.position;
    const float length = toward.Length();
    cell.length[i] = length;
    if (length == 0.0f) {
      cell.coinciding = true;
    } else {
      cell.unit[i] = toward * (1.0f / length);
    }
  }
  return cell;
}

float WaypointCell::Outside(const Vector3& point, bool edges) const {
  const Vector3 d = point - position;
  const std::array<float, 2>& extent = edges ? edgeExtent : furtherExtent;
  float r = d.Dot(perp);
  r = r < 0.0f ? -r - extent[0] : r - extent[1];

  if (coinciding) return kDegenerateCell;
  // How far beyond kCellReach of the way toward either neighbour.
  const float along = std::max(unit[0].Dot(d) - kCellReach * length[0], unit[1].Dot(d) - kCellReach * length[1]);
  float h = std::max(r, along);
  if (along > 0.0f && r > 0.0f) h = std::sqrt(along * along + r * r);

  const float v = std::fabs(d.Dot(normal)) - kCellHeight;
  return std::max(v, h);
}
