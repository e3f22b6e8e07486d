#pragma once
// HeightTree: the terrain height lookup. For a point it finds the ground
// polygon beneath it (nearest in height, at most maxAbove above the point),
// the ground height and the surface normal. A 64 x 64 grid over the track
// leads each query to the subtree of the split tree that covers its cell; the
// caller's last polygon is tried before anything else.
//
// One tree serves the program (Linked<HeightTree>(), the composition root's);
// it is built or loaded at each session load and emptied at its end. Main
// thread only; queries allocate nothing and change nothing but the caller's
// HeightQuery and the polygons' memory of their neighbours (which never
// changes an answer).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/heightquery.h"
#include "world/heighttree/hatground.h"
#include "world/heighttree/hatpolygon.h"
#include "world/heighttree/polygonneighbours.h"
#include "world/heighttree/splitnode.h"

struct Vector3;
class HatGroundSource;
struct HatCacheInputs;

class HeightTree {
 public:
  static constexpr int kGridSize = 64;
  static constexpr int kGridCells = kGridSize * kGridSize;
  // Vertex indices in the cache file have 21 bits.
  static constexpr std::int64_t kMaxCacheVertices = std::int64_t{1} << 21;
  // The preparation mode a session load asks for (smooth and refine).
  static constexpr int kPrepareSmoothRefine = 2;

  HeightTree() = default;
  ~HeightTree() = default;
  HeightTree(const HeightTree&) = delete;
  HeightTree& operator=(const HeightTree&) = delete;

  // The polygon under the query point, or null. A hint whose polygon
  // overlaps another is not answered from: the whole cell is searched.
  const HatPolygon* FindPolygon(HeightQuery& query) const {
    const HatPolygon* hint = query.lastPolygon;
    if (hint == nullptr || !Owns(hint) || hint->overlap != 0) return Search(query);
    return FromHint(*hint, query);
  }
  // As FindPolygon, but the hint is tried whatever its overlap flag.
  const HatPolygon* FindPolygonSticky(HeightQuery& query) const {
    const HatPolygon* hint = query.lastPolygon;
    if (hint == nullptr || !Owns(hint)) return Search(query);
    return FromHint(*hint, query);
  }
  // FindPolygon, then the unit normal of the polygon found at the query's x, z.
  const HatPolygon* GetHeight(HeightQuery& query, Vector3& normal) const;
  // Starts fetching the polygon into the cache, for a query from it soon;
  // no effect on any answer.
  void Prefetch(const HatPolygon* hint) const;

  // Loads the cache when it is current, else prepares the ground from the
  // loaded scene, builds the tree and rewrites the cache; then the grid. The
  // inputs come from the configuration, the player file and the links.
  void BuildOrLoad(int mode);
  // The same with explicit inputs.
  void BuildOrLoad(int mode, const HatCacheInputs& inputs, HatGroundSource& source);

  // Builds the tree from the prepared ground and writes the cache file: a
  // temporary file put in place only when complete. Nothing is written when
  // the file cannot be written (traced; the old file stays) or the ground
  // has more vertices than the file can number (traced); the tree is built
  // either way. Returns 0.
  int WriteCache(const std::string& path, const HatGround& ground);
  // Reads the tree from a cache file written for the current digest: 0 on
  // success, -1 when the file is missing, damaged, inconsistent or for other
  // geometry (the tree is then empty).
  int ReadCache(const std::string& path);

  // Builds the polygons and split nodes in memory from the prepared ground
  // (no grid); polygonSources, when given, receives the triangle of each
  // polygon. False, with the tree empty, when a triangle names no vertex.
  bool Build(const HatGround& ground, std::vector<std::int32_t>* polygonSources = nullptr);
  // The grid bounds from the extent of the ground's corners.
  void ComputeBounds(const HatGround& ground);
  void BuildGrid();
  // Frees the arrays, zeroes the bounds and the grid; the digest stays.
  void Destroy();

  std::span<const HatPolygon> Polygons() const { return {polygons_.get(), static_cast<std::size_t>(polygonCount_)}; }
  std::span<const SplitNode> Nodes() const { return {nodes_.get(), static_cast<std::size_t>(nodeCount_)}; }
  const SplitNode* GridCell(int index) const { return grid_[static_cast<std::size_t>(index)]; }
  // The grid index of a point; -1 for a point with a coordinate that is not a number.
  int CellIndex(double x, double z) const;

  // The centre of the first grid column and row, and the inverse cell widths
  // (0 for a width of 0).
  double originX = 0.0;
  double inverseCellX = 0.0;
  double originZ = 0.0;
  double inverseCellZ = 0.0;
  // The geometry digest of the ground the tree was built for; -1 before a build.
  std::int32_t digest = -1;
  // Set when the last BuildOrLoad read the tree from the cache.
  bool loadedFromCache = false;
  // Set when the last BuildOrLoad found ground faces in the scene; without
  // them the tree holds only a placeholder and no car can race.
  bool groundFound = false;

 private:
  // The polygon found from the grid cell of the query point, without a hint.
  const HatPolygon* Search(HeightQuery& query) const;
  // The hint when it holds the point and is accepted; else the search's
  // answer (taken from the neighbour the point moved into when that answer
  // is sure).
  const HatPolygon* FromHint(const HatPolygon& hint, HeightQuery& query) const {
    if (!hint.Contains(query.x, query.z)) return BeyondHint(hint, query);
    if (hint.Accept(query, hint.HeightAt(query.x, query.z))) return &hint;
    return Search(query);
  }
  // The search's answer for a point that left the hint.
  const HatPolygon* BeyondHint(const HatPolygon& hint, HeightQuery& query) const;
  // True when the polygon is one of this tree's (a hint of an earlier tree is not).
  bool Owns(const HatPolygon* polygon) const {
    const std::uintptr_t offset =
        reinterpret_cast<std::uintptr_t>(polygon) - reinterpret_cast<std::uintptr_t>(polygons_.get());
    return offset < polygonBytes_ && offset % sizeof(HatPolygon) == 0;
  }
  // Empty arrays of the sizes a tree over `polygons` triangles takes.
  void Allocate(std::int64_t polygons);
  // Frees the arrays and empties the grid; the bounds stay.
  void FreeArrays();
  // The cache file's bytes after the engine header, for this tree.
  std::string SerialiseCache(const HatGround& ground, std::span<const std::int32_t> polygonSources) const;

  std::unique_ptr<HatPolygon[]> polygons_;
  std::int64_t polygonCount_ = 0;
  std::uintptr_t polygonBytes_ = 0;  // polygonCount_ * sizeof(HatPolygon)
  std::unique_ptr<SplitNode[]> nodes_;
  std::int64_t nodeCount_ = 0;
  std::array<const SplitNode*, kGridCells> grid_{};
  PolygonNeighbours neighbours_;
};
