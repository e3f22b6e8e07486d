#pragma once
// HeightQuery: one caller's question to the terrain height tree and its
// answer. The caller fills the point, maxAbove and best, and keeps the record
// between queries: the polygon found last is tried first next time.
class HatPolygon;

struct HeightQuery {
  // The starting value of `best`: 1e37 as a single-precision number.
  static constexpr double kNoBest = static_cast<double>(1e37f);

  // The query point.
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  // How far above the point the ground may lie and still be found.
  double maxAbove = 0.0;
  // The smallest |ground height - y| accepted so far; reset before each query.
  double best = kNoBest;
  // The ground height of the polygon found.
  double resultHeight = 0.0;
  // The polygon found by the previous query (the hint), null at first.
  const HatPolygon* lastPolygon = nullptr;

  // Fills the record for a new query starting from `polygon`.
  void Init(double px, double py, double pz, double above, const HatPolygon* polygon) {
    x = px;
    y = py;
    z = pz;
    maxAbove = above;
    best = kNoBest;
    lastPolygon = polygon;
  }
};
