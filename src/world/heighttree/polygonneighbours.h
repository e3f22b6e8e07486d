#pragma once
// PolygonNeighbours: a height tree's step from a caller's last polygon to
// the one its point moved into. A wheel moves a few tenths of a metre
// between queries over polygons a few metres across, so its last polygon
// often no longer holds the point; a search of the whole grid cell then
// costs most of the query. Each polygon remembers, per edge, the polygon the
// last search found after a point left across that edge. That polygon is
// taken without a search only when the search could not answer otherwise:
// the point lies at least kStepMargin inside it, and no other polygon of
// the tree reaches within half that margin of it (shared edges, overlaps,
// duplicates: checked once per polygon, the first time it is stepped to).
// The answer is then the one the search gives, bit for bit.
//
// Filled as queries go (the first step into a polygon checks it); emptied
// with the tree. Main thread only, like the tree.
#include <cstdint>
#include <memory>
#include <span>

#include "world/heighttree/hatpolygon.h"

class SplitNode;

class PolygonNeighbours {
 public:
  // How far inside its polygon a point must lie to be stepped to (m).
  static constexpr double kStepMargin = 0.005;
  // Polygons with a corner farther than this from the origin (m) are never
  // stepped to: the edge lines' rounding would come near the margin.
  static constexpr double kMaxCoordinate = 4096.0;
  // Polygons stepped across at most in one query before a search is cheaper.
  static constexpr int kMaxHops = 3;

  // Empty memories for the polygons of a tree (root: its split tree).
  void Reset(std::span<const HatPolygon> polygons, const SplitNode* root);
  void Clear();

  // The polygon remembered across edge `edge` of polygon `from` that holds
  // (x, z) alone and with the margin, or the one reached by going on from it
  // across the edges the point lies beyond; null when there is none.
  const HatPolygon* Step(const HatPolygon* from, int edge, double x, double z) const;
  // A search found `found` after the point left `from` across `edge`.
  void Remember(const HatPolygon* from, int edge, const HatPolygon* found) const;

  // The first edge line of the polygon whose outer side holds (x, z) (the
  // order Contains tests them in), or -1 when the polygon contains it.
  static int EdgeLeft(const HatPolygon& polygon, double x, double z);

 private:
  enum class Standing : std::uint8_t { kUnknown, kAlone, kShared };
  struct Record {
    std::int32_t across[3] = {-1, -1, -1};
    Standing standing = Standing::kUnknown;
    // The right-hand sides of the edge lines moved kStepMargin inwards.
    double inner[3] = {};
  };

  // Whether polygon `index` is the only one that can hold a point the
  // margin inside it; fills its inner lines.
  bool Alone(std::size_t index) const;

  std::span<const HatPolygon> polygons_;
  const SplitNode* root_ = nullptr;
  std::unique_ptr<Record[]> records_;
};
