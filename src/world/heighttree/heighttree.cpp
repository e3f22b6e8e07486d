/*
 * Answers height queries through a grid whose cells point at subtrees of one split tree. Build
 * fills the node and polygon arrays but leaves the grid empty; BuildGrid then needs the origins
 * and inverse cell sizes, which ComputeBounds can set. Grid and neighbour table refer into the
 * arrays and are cleared along with them.
 */
#include "world/heighttree/heighttree.h"

#include <cmath>
#include <numeric>

#include "foundation/base/prefetch.h"
#include "foundation/base/trace.h"
#include "foundation/math/roundtoeven.h"
#include "foundation/math/vector3.h"
#include "world/heighttree/splitbuildcontext.h"

namespace {

// The rounded grid coordinate, reduced modulo 4096 where it would not fit an
// integer: the cell index depends only on the value modulo 4096.
std::int64_t GridCoordinate(double v) {
  const double r = RoundToEven(v);
  if (std::fabs(r) < 0x1p31) return static_cast<std::int64_t>(r);
  // The remainder keeps the sign of the value; the mask in CellIndex turns a negative one into a
  // valid cell.
  return static_cast<std::int64_t>(std::fmod(r, static_cast<double>(HeightTree::kGridCells)));
}

}  // namespace

int HeightTree::CellIndex(double x, double z) const {
  const double u = (x - originX) * inverseCellX;
  const double v = (z - originZ) * inverseCellZ;
  if (!std::isfinite(u) || !std::isfinite(v)) return -1;
  // The nearest cell centre wins: u 2.6 and v 0.3 round to 3 and 0, giving cell 3 * kGridSize.
  // Points off the grid wrap to some cell, so a valid index does not mean there is ground.
  return static_cast<int>((GridCoordinate(u) * kGridSize + GridCoordinate(v)) & (kGridCells - 1));
}

// Resets only lastPolygon; the query's best still limits what is accepted, so the caller must have
// set it.
const HatPolygon* HeightTree::Search(HeightQuery& query) const {
  query.lastPolygon = nullptr;
  const int cell = CellIndex(query.x, query.z);
  if (cell >= 0 && grid_[static_cast<std::size_t>(cell)] != nullptr) grid_[static_cast<std::size_t>(cell)]->Search(query);
  return query.lastPolygon;
}

const HatPolygon* HeightTree::BeyondHint(const HatPolygon& hint, HeightQuery& query) const {
  const int edge = PolygonNeighbours::EdgeLeft(hint, query.x, query.z);
  if (const HatPolygon* next = neighbours_.Step(&hint, edge, query.x, query.z)) {
    // The only polygon that holds the point: the search would test it alone.
    query.lastPolygon = nullptr;
    next->Test(query);
    return query.lastPolygon;
  }
  const HatPolygon* found = Search(query);
  // The result, null included, is passed on under the same hint and edge that Step was asked
  // about.
  neighbours_.Remember(&hint, edge, found);
  return found;
}

void HeightTree::Prefetch(const HatPolygon* hint) const {
  if (hint == nullptr || !Owns(hint)) return;
  // A polygon spans two or three cache lines.
  PrefetchRangeForRead(hint, sizeof(HatPolygon));
}

// The normal is left untouched when no polygon is found.
const HatPolygon* HeightTree::GetHeight(HeightQuery& query, Vector3& normal) const {
  const HatPolygon* polygon = FindPolygon(query);
  if (polygon != nullptr) polygon->GetNormal(static_cast<float>(query.x), static_cast<float>(query.z), normal);
  return polygon;
}

void HeightTree::FreeArrays() {
  polygons_.reset();
  polygonCount_ = 0;
  polygonBytes_ = 0;
  nodes_.reset();
  nodeCount_ = 0;
  // Cells point into the nodes just released, so they must not survive them.
  grid_.fill(nullptr);
  neighbours_.Clear();
}

void HeightTree::Destroy() {
  FreeArrays();
  originX = inverseCellX = originZ = inverseCellZ = 0.0;
}

void HeightTree::Allocate(std::int64_t polygons) {
  FreeArrays();
  polygonCount_ = polygons;
  polygonBytes_ = static_cast<std::uintptr_t>(polygons) * sizeof(HatPolygon);
  nodeCount_ = SplitNode::CountNodes(polygons);
  polygons_ = std::make_unique<HatPolygon[]>(static_cast<std::size_t>(polygonCount_));
  nodes_ = std::make_unique<SplitNode[]>(static_cast<std::size_t>(nodeCount_));
}

bool HeightTree::Build(const HatGround& ground, std::vector<std::int32_t>* polygonSources) {
  // Freed before the check, so a refused ground leaves an empty tree and not the previous one.
  FreeArrays();
  if (!ground.IndicesValid()) {
    TRACE(1, "Ground triangles name vertices that do not exist: no height tree");
    return false;
  }
  Allocate(static_cast<std::int64_t>(ground.triangles.size()));
  SplitBuildContext context{ground};
  context.nodes = nodes_.get();
  context.polygons = polygons_.get();
  context.polygonSources.resize(ground.triangles.size());
  if (polygonCount_ > 0) {
    std::vector<std::int32_t> order(ground.triangles.size());
    std::iota(order.begin(), order.end(), 0);
    SplitNode::Build(nodes_[0], order, context);
  }
  // Entry i is the number of the ground triangle behind polygon i, which the cache writer needs.
  if (polygonSources != nullptr) *polygonSources = std::move(context.polygonSources);
  return true;
}

void HeightTree::ComputeBounds(const HatGround& ground) {
  if (ground.triangles.empty()) return;
  double minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
  for (const HatTriangle& triangle : ground.triangles) {
    for (const std::int32_t corner : triangle.corners) {
      if (corner < 0 || static_cast<std::size_t>(corner) >= ground.vertices.size()) continue;
      const HatVertex& v = ground.vertices[static_cast<std::size_t>(corner)];
      if (!std::isfinite(v.x) || !std::isfinite(v.z)) continue;
      minX = std::fmin(minX, v.x);
      maxX = std::fmax(maxX, v.x);
      minZ = std::fmin(minZ, v.z);
      maxZ = std::fmax(maxZ, v.z);
    }
  }
  // Without a finite vertex the minimum stays above the maximum, and the origins and inverses keep
  // their old values.
  if (!(minX <= maxX) || !(minZ <= maxZ)) return;
  const double widthX = (maxX - minX) / kGridSize;
  const double widthZ = (maxZ - minZ) / kGridSize;
  // The origin is the centre of the first cell, so rounding selects a cell. From minimum 0 with
  // width 10 the origin is 5; x = 27 gives 2.2, cell 2, which spans 20 to 30.
  originX = minX + widthX / 2.0;
  originZ = minZ + widthZ / 2.0;
  // Ground with no extent along an axis gets inverse 0, which sends every finite coordinate to
  // index 0 and avoids a division by zero.
  inverseCellX = widthX == 0.0 ? 0.0 : 1.0 / widthX;
  inverseCellZ = widthZ == 0.0 ? 0.0 : 1.0 / widthZ;
}

void HeightTree::BuildGrid() {
  grid_.fill(nullptr);
  neighbours_.Clear();
  if (nodeCount_ == 0) return;
  const double widthX = inverseCellX == 0.0 ? 0.0 : 1.0 / inverseCellX;
  const double widthZ = inverseCellZ == 0.0 ? 0.0 : 1.0 / inverseCellZ;
  // Steps between neighbours only where the edge lines round finely enough.
  const auto near = [](double origin, double width) {
    const double limit = PolygonNeighbours::kMaxCoordinate;
    // Tests half a cell beyond the ground at both ends: with origin 5 and width 10 the lower end
    // is -5.
    return std::fabs(origin - width) <= limit && std::fabs(origin + kGridSize * width) <= limit;
  };
  neighbours_.Reset(Polygons(), near(originX, widthX) && near(originZ, widthZ) ? &nodes_[0] : nullptr);
  for (int i = 0; i < kGridSize; ++i) {
    const double x0 = originX + widthX * (i - 0.5);
    const double x1 = originX + widthX * (i + 0.5);
    for (int j = 0; j < kGridSize; ++j) {
      const double z0 = originZ + widthZ * (j - 0.5);
      const double z1 = originZ + widthZ * (j + 0.5);
      // The index must be formed as in CellIndex, x times kGridSize plus z, or queries would
      // search the wrong subtree.
      grid_[static_cast<std::size_t>(i * kGridSize + j)] = nodes_[0].FindSubtree(x0, z0, x1, z1);
    }
  }
}
