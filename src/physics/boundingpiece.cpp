/*
 * Builds triangle and segment pieces, chains them into a list and measures their extent along an
 * axis.
 */
#include "physics/boundingpiece.h"

BoundingPiece BoundingPiece::Triangle(const Vector3d& a, const Vector3d& b, const Vector3d& c) {
  BoundingPiece piece;
  piece.kind = kTriangle;
  piece.triangle = {&a, &b, &c};
  return piece;
}

BoundingPiece BoundingPiece::Segment(const Vector3d& start, const Vector3d& end) {
  BoundingPiece piece;
  piece.kind = kSegment;
  piece.segment = {start, end};
  return piece;
}

BoundingPiece* BoundingPiece::Link(std::span<BoundingPiece> pieces) {
  BoundingPiece* first = nullptr;
  // Going backwards, first is already the following piece, so the last one gets null.
  for (std::size_t i = pieces.size(); i-- > 0;) {
    pieces[i].next = first;
    first = &pieces[i];
  }
  return first;
}

void BoundingPiece::Project(const Vector3d& axis, double& min, double& key, double& max) const {
  key = Dot(sphere.centre, axis);
  min = max = key;
  // The first point replaces the centre's projection in min and max; otherwise a centre outside
  // the piece's extent would widen the interval.
  auto widen = [&](const Vector3d& point, bool first) {
    const double p = Dot(point, axis);
    if (first || p < min) min = p;
    if (first || p > max) max = p;
  };
  if (kind == kTriangle) {
    widen(*triangle.a, true);
    widen(*triangle.b, false);
    widen(*triangle.c, false);
  } else if (kind == kSegment) {
    widen(segment.start, true);
    widen(segment.end, false);
  }
}
