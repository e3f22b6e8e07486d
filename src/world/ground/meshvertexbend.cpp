// Bending a ground vertex to take out the creases around it.
#include <algorithm>
#include <cmath>

#include "world/ground/meshtriangle.h"
#include "world/ground/meshvertex.h"

namespace {

constexpr double kSteepestNormalY = 0.7;
constexpr double kFadeAngle = 0.15;
constexpr double kMaxBend = 0.025;
constexpr int kMaxNeighbours = 4 * MeshVertex::kListSize;

struct Point {
  double x, y, z;
};

Point At(const MeshVertex& v) { return {static_cast<double>(v.x), v.height, static_cast<double>(v.z)}; }
Point Minus(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point Unit(const Point& v) {
  const double length = std::sqrt(Dot(v, v));
  return length != 0.0 ? Point{v.x / length, v.y / length, v.z / length} : v;
}

// A vertex N next to the bent vertex P in faces of one smoothing key, with the
// vertices before (A) and after (B) it in the rotation around P: A and B lie
// in the two faces on either side of the edge P-N.
struct Neighbour {
  std::int32_t key = 0;
  const MeshVertex* n = nullptr;
  const MeshVertex* a = nullptr;
  const MeshVertex* b = nullptr;
};

bool GentleEnough(const MeshTriangle& triangle) {
  const Point c0 = At(*triangle.Corner(0));
  const Point c1 = At(*triangle.Corner(1));
  const Point c2 = At(*triangle.Corner(2));
  const Point u = Minus(c0, c1);
  const Point v = Minus(c2, c1);
  const Point n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  const double length = std::sqrt(Dot(n, n));
  return length != 0.0 && n.y / length >= kSteepestNormalY;
}

// The vertices around the one in slot `slot`, in rotation order.
int AroundSlot(const MeshTriangle& triangle, int slot, const MeshVertex* out[4]) {
  const auto at = [&](int k) { return triangle.vertices[k % 6]; };
  if (slot % 2 == 0) {
    out[0] = at(slot + 1);
    out[1] = at(slot + 5);
    return 2;
  }
  out[0] = at(slot + 1);
  out[1] = at(slot + 2);
  out[2] = at(slot + 4);
  out[3] = at(slot + 5);
  return 4;
}

// The height correction one pair of faces across the edge P-N asks for.
double Correction(const Point& p, const Neighbour& record) {
  const Point d = Minus(At(*record.n), p);
  const Point u = Unit({-d.z, 0.0, d.x});
  const Point w = Unit({-d.x * d.y, d.x * d.x + d.z * d.z, -d.y * d.z});
  const Point toA = Minus(At(*record.a), p);
  const Point toB = Minus(At(*record.b), p);
  const double sA = Dot(u, toA);
  const double hA = Dot(w, toA);
  const double sB = Dot(u, toB);
  const double hB = Dot(w, toB);
  if (!((sA > 0.0 && sB < 0.0) || (sA < 0.0 && sB > 0.0))) return 0.0;
  const double angle = std::fabs(std::atan(hB / sB) - std::atan(hA / sA));
  if (angle > kFadeAngle) return 0.0;
  const double gap = hB + (hA - hB) * sB / (sB - sA);
  return (1.0 - angle / kFadeAngle) * gap / w.y * 0.5;
}

}  // namespace

void MeshVertex::Bend(const std::vector<MeshTriangle>& meshTriangles) {
  if (useCount < 2 || useCount > kListSize) return;
  Neighbour records[kMaxNeighbours];
  int recordCount = 0;
  for (int t = 0; t < useCount; ++t) {
    const std::int32_t index = triangles[t];
    if (index < 0 || index >= static_cast<std::int32_t>(meshTriangles.size())) continue;
    const MeshTriangle& triangle = meshTriangles[static_cast<std::size_t>(index)];
    if (!GentleEnough(triangle)) continue;
    const int slot = static_cast<int>(std::find(triangle.vertices, triangle.vertices + 6, this) - triangle.vertices);
    if (slot == 6) continue;
    const std::int32_t key = triangle.SmoothingGroup();
    const MeshVertex* around[4];
    const int count = AroundSlot(triangle, slot, around);
    for (int j = 0; j < count; ++j) {
      Neighbour* record = std::find_if(records, records + recordCount,
                                       [&](const Neighbour& r) { return r.n == around[j] && r.key == key; });
      if (record == records + recordCount) {
        if (recordCount == kMaxNeighbours) continue;
        *record = Neighbour{key, around[j], nullptr, nullptr};
        ++recordCount;
      }
      if (record->a == nullptr && j > 0) record->a = around[j - 1];
      if (record->b == nullptr && j + 1 < count) record->b = around[j + 1];
    }
  }
  const Point p = At(*this);
  double sum = 0.0;
  for (int k = 0; k < recordCount; ++k)
    if (records[k].a != nullptr && records[k].b != nullptr) sum += Correction(p, records[k]);
  adjusted = height + std::clamp(sum, -kMaxBend, kMaxBend);
}
