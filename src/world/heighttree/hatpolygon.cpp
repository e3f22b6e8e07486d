#include "world/heighttree/hatpolygon.h"

#include <algorithm>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/math/linearsolver.h"
#include "foundation/math/vector3.h"
#include "world/heighttree/hatmaterials.h"

namespace {

constexpr double kFitTolerance = 0.001;  // m between the surface and a sample
constexpr double kRectMargin = 0.01;     // m added to every side of a rectangle
constexpr double kCrossMargin = 0.01;    // m a crossing keeps from a segment's ends

bool IsFinite(const HatCorner& p) { return std::isfinite(p.x) && std::isfinite(p.height) && std::isfinite(p.z); }

// Solves the rows of n unknowns in place with the given solver; true with
// the solution in column n.
template <std::size_t N>
bool Solve(std::array<std::array<double, N + 1>, N>& rows, std::int32_t (*solver)(double* const*, std::int32_t)) {
  std::array<double*, N> pointers{};
  for (std::size_t i = 0; i < N; ++i) pointers[i] = rows[i].data();
  return solver(pointers.data(), static_cast<std::int32_t>(N)) == 0;
}

// A polygon that contains no point: 0 >= 1 fails for every line.
void MakeEmpty(HatPolygon& polygon) {
  for (HatPolygon::EdgeLine& line : polygon.lines) line = {0.0f, 0.0f, 1.0f};
}

struct Point2 {
  double x;
  double z;
};

// The point where two lines meet; false when they are parallel.
bool Intersect(const HatPolygon::EdgeLine& l, const HatPolygon::EdgeLine& m, Point2& out) {
  const double det = static_cast<double>(l.a) * m.b - static_cast<double>(m.a) * l.b;
  if (det == 0.0) return false;
  out.x = (static_cast<double>(l.c) * m.b - static_cast<double>(m.c) * l.b) / det;
  out.z = (static_cast<double>(l.a) * m.c - static_cast<double>(m.a) * l.c) / det;
  return true;
}

// True when the segments cross strictly inside both, farther than the margin
// from each segment's ends.
bool SegmentsCross(Point2 p, Point2 p2, Point2 q, Point2 q2) {
  const double rx = p2.x - p.x, rz = p2.z - p.z;
  const double sx = q2.x - q.x, sz = q2.z - q.z;
  const double denominator = rx * sz - rz * sx;
  if (denominator == 0.0) return false;
  const double t = ((q.x - p.x) * sz - (q.z - p.z) * sx) / denominator;
  const double u = ((q.x - p.x) * rz - (q.z - p.z) * rx) / denominator;
  if (!(t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0)) return false;
  const double lengthP = std::sqrt(rx * rx + rz * rz);
  const double lengthQ = std::sqrt(sx * sx + sz * sz);
  return t * lengthP > kCrossMargin && (1.0 - t) * lengthP > kCrossMargin && u * lengthQ > kCrossMargin &&
         (1.0 - u) * lengthQ > kCrossMargin;
}

}  // namespace

void HatPolygon::GetNormal(float x, float z, Vector3& normal) const {
  const double dx = 2.0 * cxx * x + cxz * z + cx;
  const double dz = 2.0 * czz * z + cxz * x + cz;
  const double scale = 1.0 / std::sqrt(dx * dx + dz * dz + 1.0);
  normal = {static_cast<float>(-dx * scale), static_cast<float>(scale), static_cast<float>(-dz * scale)};
}

int HatPolygon::Fit(const std::array<HatCorner, 3>& p, const std::array<double, 3>& midHeights, int materialIndex,
                    bool sink, std::uint8_t overlapFlag) {
  HatMaterials& materials = Linked<HatMaterials>();
  material = materials.GetTerrainMaterial(materialIndex);
  overlap = overlapFlag;
  cxx = czz = cxz = cx = cz = c0 = 0.0;
  // Non-finite corners are no ground: a polygon that holds no point.
  if (!IsFinite(p[0]) || !IsFinite(p[1]) || !IsFinite(p[2]) || !std::isfinite(midHeights[0]) ||
      !std::isfinite(midHeights[1]) || !std::isfinite(midHeights[2])) {
    MakeEmpty(*this);
    return -1;
  }
  // Until a fit succeeds the surface is level at the mean corner height.
  c0 = (p[0].height + p[1].height + p[2].height) / 3.0;
  if (sink && material != nullptr) c0 -= materials.GetSink(*material);

  for (int e = 0; e < 3; ++e) {
    const HatCorner& pi = p[static_cast<std::size_t>(e)];
    const HatCorner& pj = p[static_cast<std::size_t>((e + 1) % 3)];
    const HatCorner& pk = p[static_cast<std::size_t>((e + 2) % 3)];
    double a = pi.z - pj.z, b = pj.x - pi.x;
    double c = a * pi.x + b * pi.z;
    if (a * pk.x + b * pk.z < c) {
      a = -a;
      b = -b;
      c = -c;
    }
    lines[static_cast<std::size_t>(e)] = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
  }
  if (static_cast<double>(lines[0].a) * lines[1].b - static_cast<double>(lines[1].a) * lines[0].b == 0.0) {
    TRACE(1, "Verts can't be calculated from edges");
    return -1;
  }
  std::stable_sort(lines.begin(), lines.end(), [](const EdgeLine& l, const EdgeLine& m) {
    return static_cast<double>(l.a) * l.a + static_cast<double>(l.b) * l.b >
           static_cast<double>(m.a) * m.a + static_cast<double>(m.b) * m.b;
  });

  // Six samples going round the triangle: each corner followed by the middle
  // of the edge to the next corner.
  std::array<HatCorner, 6> samples{};
  for (std::size_t i = 0; i < 3; ++i) {
    const HatCorner& a = p[i];
    const HatCorner& b = p[(i + 1) % 3];
    samples[2 * i] = a;
    samples[2 * i + 1] = {(a.x + b.x) / 2.0, midHeights[i], (a.z + b.z) / 2.0};
  }
  std::array<std::array<double, 7>, 6> rows{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t k = 0; k < 2; ++k) {
      const HatCorner& s = samples[2 * i + k];
      rows[i + 3 * k] = {s.x * s.x, s.z * s.z, s.x * s.z, s.x, s.z, 1.0, s.height};
    }
  }
  if (!Solve(rows, SolveLinearSystem)) TRACE(1, "Gaussian elimination for HAT poly failed once");
  cxx = rows[0][6];
  czz = rows[1][6];
  cxz = rows[2][6];
  cx = rows[3][6];
  cz = rows[4][6];
  c0 = rows[5][6];
  const bool fits = std::all_of(samples.begin(), samples.end(), [this](const HatCorner& s) {
    return std::fabs(HeightAt(s.x, s.z) - s.height) <= kFitTolerance;
  });
  if (!fits) {
    std::array<std::array<double, 4>, 3> plane{};
    for (std::size_t i = 0; i < 3; ++i) plane[i] = {p[i].x, p[i].z, 1.0, p[i].height};
    cxx = czz = cxz = 0.0;
    // The plane is used unchecked, so it is solved with magnitude pivoting:
    // two corners whose z differ by a rounding hair (a straight along x)
    // would otherwise give a pivot near zero and a plane far off its corners.
    if (!Solve(plane, SolveLinearSystemPivoted)) {
      TRACE(1, "Gaussian elimination for HAT poly failed twice");
      cx = cz = 0.0;
      c0 = (p[0].height + p[1].height + p[2].height) / 3.0;
      if (sink && material != nullptr) c0 -= materials.GetSink(*material);
      return -1;
    }
    cx = plane[0][3];
    cz = plane[1][3];
    c0 = plane[2][3];
  }
  if (sink && material != nullptr) c0 -= materials.GetSink(*material);
  return 0;
}

bool HatPolygon::OverlapsRect(double x0, double z0, double x1, double z1) const {
  x0 -= kRectMargin;
  z0 -= kRectMargin;
  x1 += kRectMargin;
  z1 += kRectMargin;
  std::array<Point2, 3> corners{};
  for (std::size_t i = 0; i < 3; ++i) {
    if (!Intersect(lines[i], lines[(i + 1) % 3], corners[i])) return true;
  }
  for (const Point2& c : corners) {
    if (x0 <= c.x && c.x <= x1 && z0 <= c.z && c.z < z1) return true;
  }
  const auto allBeyond = [&corners](auto beyond) { return std::all_of(corners.begin(), corners.end(), beyond); };
  if (allBeyond([x0](const Point2& c) { return c.x < x0; }) || allBeyond([x1](const Point2& c) { return c.x > x1; }) ||
      allBeyond([z0](const Point2& c) { return c.z < z0; }) || allBeyond([z1](const Point2& c) { return c.z > z1; })) {
    return false;
  }
  const std::array<Point2, 4> rect{{{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}};
  for (const Point2& r : rect) {
    if (Contains(r.x, r.z)) return true;
  }
  for (std::size_t s = 0; s < 4; ++s) {
    for (std::size_t e = 0; e < 3; ++e) {
      if (SegmentsCross(rect[s], rect[(s + 1) % 4], corners[e], corners[(e + 1) % 3])) return true;
    }
  }
  return false;
}
