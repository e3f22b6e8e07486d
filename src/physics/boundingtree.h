#pragma once
// Bounding-volume hierarchy over triangles and line segments, with a query
// that finds where segments of one posed tree cross triangles of another.
//
// Every node holds an oriented box (one of the fixed BoundingOrientations)
// and a sphere, in single precision; inner nodes have two adjacent children.
// Volumes just cut work; every contact is confirmed by an exact double
// precision test. Tree shape therefore only affects the order contacts show
// up in (and, once TreeContacts::kMaxContacts is reached, which survive),
// not the set of contacts.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "physics/boundingnode.h"
#include "physics/boundingpiece.h"
#include "physics/matrix3d.h"
#include "physics/treecontacts.h"
#include "physics/vector3d.h"

class BoundingTree {
 public:
  // The most pieces a tree takes; a longer (or circular) list gives an empty
  // tree.
  static constexpr std::int32_t kMaxPieces = 1 << 24;

  // One piece record of a leaf, as copied into the tree.
  struct LeafPiece {
    std::int32_t kind = BoundingPiece::kNone;
    BoundingTriangle triangle;
    BoundingSegment segment;
  };

  // Replaces the content with a tree of every piece of the list: n pieces
  // give 2n - 1 nodes, root first, depth first, each leaf holding one piece.
  // Rewrites the pieces' spheres and next links. Pieces that cannot touch
  // anything are left out: kinds other than triangle and segment, triangles
  // with a missing corner, and pieces with a coordinate that is not finite.
  void Build(BoundingPiece* first);
  // Back to empty.
  void Free();

  bool Empty() const { return nodes_.empty(); }
  // Root first; empty while the tree is empty.
  const std::vector<BoundingNode>& Nodes() const { return nodes_; }
  std::int32_t TriangleCount() const { return triangleCount_; }
  std::int32_t SegmentCount() const { return segmentCount_; }
  // Piece `index` of a leaf of this tree; kind 0 when there is no such piece.
  LeafPiece Piece(const BoundingNode& leaf, int index) const;

  // Fills contacts anew with the places where a segment of either tree passes
  // through a triangle of the other, from the triangle's front (the side from
  // which its corners appear clockwise) to its back; every piece is posed by
  // its own tree's transform. At most TreeContacts::kMaxContacts are kept; an
  // empty tree or a placement that is not finite gives none.
  static void Overlap(TreeContacts& contacts, const BoundingTree& a, const Vector3d& positionA,
                      const Matrix3d& orientationA, const BoundingTree& b, const Vector3d& positionB,
                      const Matrix3d& orientationB);

 private:
  class Builder;
  class Search;

  // Leaf piece records, concatenated leaf by leaf.
  std::vector<std::byte> data_;
  std::vector<BoundingNode> nodes_;
  std::int32_t triangleCount_ = 0;
  std::int32_t segmentCount_ = 0;
};
