/*
 * Builds and smooths a triangle mesh whose triangles point at shared vertices, while each vertex
 * lists by index the first triangles that use it. AddSplitTriangle cuts long edges and passes the
 * pieces to AddTriangle, which takes corners from one vertex set and midpoints from a neighbouring
 * triangle or the other set. Smooth reads those lists, so it has to run before RemoveDegenerate,
 * which moves triangles to other indices.
 */
#include "world/ground/groundmesh.h"

#include <algorithm>
#include <utility>

// A large mesh of shared vertices has about half as many corners as
// triangles and one and a half times as many edges.
GroundMesh::GroundMesh(std::int32_t capacity)
    : GroundMesh(capacity, static_cast<std::size_t>(std::max(capacity, 0)) / 2 + 3,
                 static_cast<std::size_t>(std::max(capacity, 0)) * 3 / 2 + 3) {}

// A capacity of zero or less reserves nothing, whatever the other two counts say.
GroundMesh::GroundMesh(std::int32_t capacity, std::size_t corners, std::size_t midpoints) {
  if (capacity <= 0) return;
  triangles_.reserve(static_cast<std::size_t>(capacity));
  corners_.Reserve(corners);
  midpoints_.Reserve(midpoints);
}

GroundMesh::GroundMesh(GroundMesh&& other) noexcept { *this = std::move(other); }

GroundMesh& GroundMesh::operator=(GroundMesh&& other) noexcept {
  if (this == &other) return *this;
  triangles_ = std::exchange(other.triangles_, {});
  corners_ = std::exchange(other.corners_, {});
  midpoints_ = std::exchange(other.midpoints_, {});
  // The triangles hold plain pointers to vertices, so the pool has to move along with them.
  pool_ = std::exchange(other.pool_, {});
  return *this;
}

void GroundMesh::Free() {
  // (Assigning {} would keep the capacity.)
  std::vector<MeshTriangle>().swap(triangles_);
  corners_.Clear();
  midpoints_.Clear();
  pool_.ReturnAll();
}

void GroundMesh::ForgetPositions() {
  corners_.ForgetPositions();
  midpoints_.ForgetPositions();
}

// Looks for a triangle listed by both a and b and returns its midpoint of their edge, whichever
// way that triangle walks it. Null sends AddTriangle to the midpoint set.
MeshVertex* GroundMesh::SharedMidpoint(const MeshVertex* a, const MeshVertex* b) const {
  for (std::int32_t k = 0; k < a->ListedCount(); ++k) {
    const std::int32_t index = a->triangles[k];
    const std::int32_t* listedByB = b->triangles;
    bool inBoth = false;
    for (std::int32_t m = 0; m < b->ListedCount(); ++m) inBoth = inBoth || listedByB[m] == index;
    if (!inBoth) continue;
    const MeshTriangle& other = triangles_[static_cast<std::size_t>(index)];
    for (int edge = 0; edge < 3; ++edge) {
      const MeshVertex* from = other.Corner(edge);
      const MeshVertex* to = other.Corner((edge + 1) % 3);
      if ((from == a && to == b) || (from == b && to == a)) return other.Midpoint(edge);
    }
  }
  return nullptr;
}

void GroundMesh::AddTriangle(const GroundPoint& p0, const GroundPoint& p1, const GroundPoint& p2, TriangleSpec spec,
                             const double* midHeights) {
  // Reserving first makes a full array grow by a fixed step, say from 8192 to 16384 to 24576.
  if (triangles_.size() == triangles_.capacity()) triangles_.reserve(triangles_.capacity() + kGrowth);
  const auto index = static_cast<std::int32_t>(triangles_.size());
  MeshTriangle& triangle = triangles_.emplace_back();
  triangle.smoothingKey = spec.smoothingKey;
  triangle.material = spec.material;

  const GroundPoint corners[3] = {p0, p1, p2};
  for (int k = 0; k < 3; ++k)
    triangle.vertices[2 * k] = corners_.FindOrInsert(corners[k], pool_);
  for (int edge = 0; edge < 3; ++edge) {
    MeshVertex* a = triangle.Corner(edge);
    MeshVertex* b = triangle.Corner((edge + 1) % 3);
    MeshVertex* shared = SharedMidpoint(a, b);
    triangle.vertices[2 * edge + 1] =
        shared != nullptr ? shared : midpoints_.FindOrInsert(GroundPoint::Mean(a->Position(), b->Position()), pool_);
  }
  // Done after the midpoints are set: SharedMidpoint could otherwise find this very triangle and
  // return its empty slot. A twelfth user is counted but not listed, and Bend then leaves the
  // vertex alone.
  for (MeshVertex* vertex : triangle.vertices) {
    if (vertex->useCount < MeshVertex::kListSize) vertex->triangles[vertex->useCount] = index;
    ++vertex->useCount;
  }
  if (midHeights != nullptr)
    for (int edge = 0; edge < 3; ++edge) triangle.Midpoint(edge)->adjusted = midHeights[edge];
}

void GroundMesh::AddSplitTriangle(const GroundPoint& p0, const GroundPoint& p1, const GroundPoint& p2,
                                  TriangleSpec spec) {
  // A 400 m edge (160000 squared) is halved to 200 m (40000) and again to 100 m (10000), which
  // stays. On a tie the edge tested first is cut; both halves keep the winding.
  const double l01 = GroundPoint::DistanceSquared(p0, p1);
  const double l12 = GroundPoint::DistanceSquared(p1, p2);
  const double l20 = GroundPoint::DistanceSquared(p2, p0);
  if (l01 >= l12 && l01 >= l20 && l01 > kMaxEdgeSquared) {
    const GroundPoint m = GroundPoint::Mean(p0, p1);
    AddSplitTriangle(p0, m, p2, spec);
    AddSplitTriangle(m, p1, p2, spec);
  } else if (l12 >= l01 && l12 >= l20 && l12 > kMaxEdgeSquared) {
    const GroundPoint m = GroundPoint::Mean(p1, p2);
    AddSplitTriangle(p0, p1, m, spec);
    AddSplitTriangle(p0, m, p2, spec);
  } else if (l20 >= l01 && l20 >= l12 && l20 > kMaxEdgeSquared) {
    const GroundPoint m = GroundPoint::Mean(p2, p0);
    AddSplitTriangle(p0, p1, m, spec);
    AddSplitTriangle(m, p1, p2, spec);
  } else {
    AddTriangle(p0, p1, p2, spec);
  }
}

void GroundMesh::Smooth() {
  // All bending comes first, since Bend reads the heights of surrounding vertices and the loop
  // over triangles overwrites those of midpoints.
  for (MeshVertex* vertex : corners_.Vertices()) vertex->Bend(triangles_);
  for (MeshVertex* vertex : midpoints_.Vertices()) vertex->Bend(triangles_);
  for (MeshTriangle& triangle : triangles_)
    for (int edge = 0; edge < 3; ++edge)
      triangle.Midpoint(edge)->height =
          (triangle.Corner(edge)->adjusted + triangle.Corner((edge + 1) % 3)->adjusted) * 0.5;
  // Goes by vertex, as averaging a shared midpoint once per triangle would pull it further towards
  // the line. Corners bent to 1.02 and 2.00 give a line height of 1.51; a midpoint bent to 1.49
  // ends at 1.50.
  for (MeshVertex* vertex : midpoints_.Vertices()) vertex->adjusted = (vertex->height + vertex->adjusted) * 0.5;
  // The midpoint's height held the line between the bent corners; it now returns to the mean of
  // the unbent ones.
  for (MeshTriangle& triangle : triangles_) {
    for (int edge = 0; edge < 3; ++edge) {
      const GroundPoint mean =
          GroundPoint::Mean(triangle.Corner(edge)->Position(), triangle.Corner((edge + 1) % 3)->Position());
      MeshVertex* midpoint = triangle.Midpoint(edge);
      midpoint->x = mean.x;
      midpoint->height = mean.y;
      midpoint->z = mean.z;
    }
  }
}

void GroundMesh::RemoveDegenerate() {
  std::size_t t = 0;
  while (t < triangles_.size()) {
    const MeshTriangle& triangle = triangles_[t];
    bool degenerate = false;
    for (int k = 0; k < 3; ++k) {
      const MeshVertex* a = triangle.Corner(k);
      const MeshVertex* b = triangle.Corner((k + 1) % 3);
      degenerate = degenerate || (a->x == b->x && a->z == b->z);
    }
    if (!degenerate) {
      ++t;
      continue;
    }
    // t stays put, so the triangle brought in from the end is tested too.
    triangles_[t] = triangles_.back();
    triangles_.pop_back();
  }
}
