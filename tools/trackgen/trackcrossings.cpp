// The lap's shape check: the ground's outer edges may neither fold back
// between two samples nor cross each other or themselves anywhere.
#include <cmath>
#include <map>
#include <utility>

#include "trackmodel.h"

namespace {

// A piece of one outer edge between two neighbouring samples, seen from above. Height is dropped,
// so a lap that passes over itself on a bridge counts as crossing too.
struct Segment {
  double ax, az, bx, bz;
  int side;
  int index;  // of its first sample
};

// Twice the signed area of the triangle a, b, c: the sign tells on which side of the line a-b the
// point c lies, and 0 means on it. For a=(0, 0), b=(1, 0), c=(0, 1) it is 1.
double Orient(double ax, double az, double bx, double bz, double cx, double cz) {
  return (bx - ax) * (cz - az) - (bz - az) * (cx - ax);
}

// True when the ends of each segment lie strictly on opposite sides of the other. A result of 0
// means touching or lying in line, which does not count.
bool Cross(const Segment& p, const Segment& q) {
  const double d1 = Orient(p.ax, p.az, p.bx, p.bz, q.ax, q.az);
  const double d2 = Orient(p.ax, p.az, p.bx, p.bz, q.bx, q.bz);
  const double d3 = Orient(q.ax, q.az, q.bx, q.bz, p.ax, p.az);
  const double d4 = Orient(q.ax, q.az, q.bx, q.bz, p.bx, p.bz);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

constexpr double kCell = 20.0;

}  // namespace

bool TrackModel::CheckCrossings(std::string& error) const {
  const int count = static_cast<int>(samples_.size());
  std::vector<Segment> segments;
  segments.reserve(static_cast<std::size_t>(count) * 2);
  for (int side = 0; side < 2; ++side) {
    const double sign = side == 0 ? -1.0 : 1.0;
    for (int i = 0; i < count; ++i) {
      const TrackSample& a = samples_[static_cast<std::size_t>(i)];
      const TrackSample& b = samples_[static_cast<std::size_t>((i + 1) % count)];
      const TrackPoint p = SurfacePoint(a, sign * a.grass[side]);
      const TrackPoint q = SurfacePoint(b, sign * b.grass[side]);
      // Folding: the outer edge runs backwards where the lateral lines of
      // two samples meet inside the ground.
      const TrackPoint fa = Forward(a.heading);
      const TrackPoint fb = Forward(b.heading);
      const double dx = q.x - p.x;
      const double dz = q.z - p.z;
      // The step must have a forward part along both samples' headings; two edge points that
      // coincide give 0 and fail as well.
      if (dx * fa.x + dz * fa.z <= 0.0 || dx * fb.x + dz * fb.z <= 0.0)
        return Fail(description_.elements[static_cast<std::size_t>(a.element)].line,
                    "edges cross near lap distance " + std::to_string(static_cast<int>(a.distance)) +
                        " m (the " + (side == 0 ? "left" : "right") + " side folds over)",
                    error);
      segments.push_back({p.x, p.z, q.x, q.z, side, i});
    }
  }
  // Each segment is filed under every grid square its bounding box touches. Two that cross share
  // the square of their crossing point, so comparing within squares is enough.
  std::map<std::pair<long, long>, std::vector<int>> cells;
  for (int n = 0; n < static_cast<int>(segments.size()); ++n) {
    const Segment& s = segments[static_cast<std::size_t>(n)];
    const long x0 = static_cast<long>(std::floor(std::min(s.ax, s.bx) / kCell));
    const long x1 = static_cast<long>(std::floor(std::max(s.ax, s.bx) / kCell));
    const long z0 = static_cast<long>(std::floor(std::min(s.az, s.bz) / kCell));
    const long z1 = static_cast<long>(std::floor(std::max(s.az, s.bz) / kCell));
    for (long cx = x0; cx <= x1; ++cx) {
      for (long cz = z0; cz <= z1; ++cz) {
        std::vector<int>& cell = cells[{cx, cz}];
        for (int other : cell) {
          const Segment& t = segments[static_cast<std::size_t>(other)];
          const int gap = std::abs(s.index - t.index);
          // Neighbours on one side share an end point; the last and first segments do too, at a
          // gap of count - 1.
          if (s.side == t.side && (gap <= 1 || gap == count - 1)) continue;
          if (!Cross(s, t)) continue;
          const TrackSample& at = samples_[static_cast<std::size_t>(s.index)];
          return Fail(description_.elements[static_cast<std::size_t>(at.element)].line,
                      "edges cross near lap distance " + std::to_string(static_cast<int>(at.distance)) + " m",
                      error);
        }
        cell.push_back(n);
      }
    }
  }
  return true;
}
