// Flagging ground triangles whose footprints overlap (bridges over roads,
// verges laid over the road): a sweep over boxes sorted by their smallest x.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "world/ground/groundmesh.h"

namespace {

// Footprint overlaps must be deeper than this (m) to count.
constexpr double kMargin = 0.001;

struct Flat {
  double x, z;
};

struct Footprint {
  Flat corner[3];
  // Edge lines a x + b z >= c with the triangle on their inner side.
  double a[3], b[3], c[3];

  explicit Footprint(const MeshTriangle& triangle) {
    for (int k = 0; k < 3; ++k) corner[k] = {triangle.Corner(k)->x, triangle.Corner(k)->z};
    for (int k = 0; k < 3; ++k) {
      const Flat& p = corner[k];
      const Flat& q = corner[(k + 1) % 3];
      const Flat& r = corner[(k + 2) % 3];
      a[k] = p.z - q.z;
      b[k] = q.x - p.x;
      c[k] = a[k] * p.x + b[k] * p.z;
      if (a[k] * r.x + b[k] * r.z < c[k]) {
        a[k] = -a[k];
        b[k] = -b[k];
        c[k] = -c[k];
      }
    }
  }

  // Strictly inside the triangle shrunk by the margin.
  bool DeeplyInside(const Flat& p) const {
    for (int k = 0; k < 3; ++k)
      if (!(a[k] * p.x + b[k] * p.z > c[k] + kMargin * std::sqrt(a[k] * a[k] + b[k] * b[k]))) return false;
    return true;
  }
};

bool SameSpot(const Flat& p, const Flat& q) { return p.x == q.x && p.z == q.z; }

// Segments p0-p1 and q0-q1 cross at a point inside both and more than the
// margin from each of the four ends; segments sharing an end never cross.
bool Cross(const Flat& p0, const Flat& p1, const Flat& q0, const Flat& q1) {
  if (SameSpot(p0, q0) || SameSpot(p0, q1) || SameSpot(p1, q0) || SameSpot(p1, q1)) return false;
  const double rx = p1.x - p0.x, rz = p1.z - p0.z;
  const double sx = q1.x - q0.x, sz = q1.z - q0.z;
  const double denominator = rx * sz - rz * sx;
  if (denominator == 0.0) return false;
  const double wx = q0.x - p0.x, wz = q0.z - p0.z;
  const double t = (wx * sz - wz * sx) / denominator;
  const double u = (wx * rz - wz * rx) / denominator;
  const double lengthP = std::sqrt(rx * rx + rz * rz);
  const double lengthQ = std::sqrt(sx * sx + sz * sz);
  return t * lengthP > kMargin && (1.0 - t) * lengthP > kMargin && u * lengthQ > kMargin &&
         (1.0 - u) * lengthQ > kMargin;
}

bool Overlap(const Footprint& one, const Footprint& other) {
  for (int k = 0; k < 3; ++k)
    if (one.DeeplyInside(other.corner[k]) || other.DeeplyInside(one.corner[k])) return true;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (Cross(one.corner[i], one.corner[(i + 1) % 3], other.corner[j], other.corner[(j + 1) % 3])) return true;
  return false;
}

struct Box {
  float minX, maxX, minZ, maxZ;
};

}  // namespace

void GroundMesh::FlagOverlaps() {
  const std::size_t count = triangles_.size();
  std::vector<Box> boxes(count);
  for (std::size_t t = 0; t < count; ++t) {
    MeshTriangle& triangle = triangles_[t];
    triangle.overlap = 0;
    Box& box = boxes[t];
    box = {triangle.Corner(0)->x, triangle.Corner(0)->x, triangle.Corner(0)->z, triangle.Corner(0)->z};
    for (int k = 1; k < 3; ++k) {
      box.minX = std::min(box.minX, triangle.Corner(k)->x);
      box.maxX = std::max(box.maxX, triangle.Corner(k)->x);
      box.minZ = std::min(box.minZ, triangle.Corner(k)->z);
      box.maxZ = std::max(box.maxZ, triangle.Corner(k)->z);
    }
  }
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
    return boxes[l].minX < boxes[r].minX || (boxes[l].minX == boxes[r].minX && l < r);
  });
  for (std::size_t i = 0; i < count; ++i) {
    const Box& first = boxes[order[i]];
    for (std::size_t j = i + 1; j < count && boxes[order[j]].minX <= first.maxX; ++j) {
      const Box& second = boxes[order[j]];
      if (!(second.minZ < first.maxZ && second.maxZ > first.minZ)) continue;
      MeshTriangle& one = triangles_[order[i]];
      MeshTriangle& other = triangles_[order[j]];
      if (one.overlap != 0 && other.overlap != 0) continue;
      if (!Overlap(Footprint(one), Footprint(other))) continue;
      one.overlap = 1;
      other.overlap = 1;
    }
  }
}
