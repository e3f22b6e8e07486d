#include "physics/boundingtree.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <type_traits>

#include "foundation/math/linearsolver.h"
#include "foundation/base/trace.h"
#include "physics/boundingorientations.h"
#include "physics/splitcandidate.h"

namespace {

constexpr int kAxes = BoundingOrientations::kAxisCount;

// (max - min) (0.5 + 2^-23) for a box centred exactly: the half extents are
// measured from the stored (single-precision) centre and then widened by this.
constexpr double kHalfExtentFactor = 1.0 + 1.0 / 4194304.0;  // 1 + 2^-22
// The sphere's radius over its largest extent along the table axes: the axes
// lie within a few degrees of every direction, so the sphere holds the node.
constexpr double kNodeRadiusFactor = 1.02;
// The pruning tests of a search allow for the rounding of the transforms
// between the two frames: a distance of this fraction of the magnitude of
// the coordinates involved (the placements and the two root volumes).
constexpr double kSlackFactor = 1.0 / 68719476736.0;  // 2^-36

static_assert(std::is_trivially_copyable_v<BoundingTriangle> && std::is_trivially_copyable_v<BoundingSegment>);

// Record sizes by kind (0 to 3) in the data block.
constexpr std::array<std::size_t, 4> kRecordSizes{0, sizeof(BoundingTriangle), sizeof(BoundingSegment), 0};

std::size_t RecordSize(std::int32_t kind) {
  return kind >= 0 && kind < static_cast<std::int32_t>(kRecordSizes.size()) ? kRecordSizes[static_cast<std::size_t>(kind)]
                                                                           : 0;
}

bool IsFinite(const Matrix3d& m) { return IsFinite(m.Row(0)) && IsFinite(m.Row(1)) && IsFinite(m.Row(2)); }

// A piece that can take part in a contact.
bool Usable(const BoundingPiece& piece) {
  switch (piece.kind) {
    case BoundingPiece::kTriangle: {
      const BoundingTriangle& t = piece.triangle;
      return t.a != nullptr && t.b != nullptr && t.c != nullptr && IsFinite(*t.a) && IsFinite(*t.b) && IsFinite(*t.c);
    }
    case BoundingPiece::kSegment:
      return IsFinite(piece.segment.start) && IsFinite(piece.segment.end);
    default:
      return false;
  }
}

BoundingSphere PieceSphere(const BoundingPiece& piece) {
  if (piece.kind == BoundingPiece::kSegment) {
    const BoundingSegment& s = piece.segment;
    return {(s.start + s.end) / 2.0, (s.end - s.start).Length() / 2.0};
  }
  if (piece.kind != BoundingPiece::kTriangle) return {};
  const Vector3d& a = *piece.triangle.a;
  const Vector3d& b = *piece.triangle.b;
  const Vector3d& c = *piece.triangle.c;
  // The sphere on the longest edge, unless the third corner lies outside it.
  const double ab = (a - b).LengthSquared();
  const double bc = (b - c).LengthSquared();
  const double ca = (c - a).LengthSquared();
  BoundingSphere sphere;
  const Vector3d* third;
  if (ab > bc && ab > ca) {
    sphere = BoundingSphere::FromTwoPoints(a, b);
    third = &c;
  } else if (bc > ca) {
    sphere = BoundingSphere::FromTwoPoints(b, c);
    third = &a;
  } else {
    sphere = BoundingSphere::FromTwoPoints(c, a);
    third = &b;
  }
  return sphere.Contains(*third) ? sphere : BoundingSphere::FromThreePoints(a, b, c);
}

// The nearest float, within the float range; a NaN becomes 0.
float ToFloat(double v) {
  if (std::isnan(v)) return 0.0f;
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}

// The smallest float not below v (v >= 0); infinity beyond the float range
// and for a NaN, so that such a volume never prunes.
float RoundUpToFloat(double v) {
  if (!(v <= FLT_MAX)) return std::numeric_limits<float>::infinity();
  float f = static_cast<float>(v);
  if (static_cast<double>(f) < v) f = std::nextafter(f, std::numeric_limits<float>::infinity());
  return f;
}

Vector3d ToDouble(const Vector3& v) { return {v.x, v.y, v.z}; }

// The extents of a node's geometry along every table axis.
struct SlabSet {
  double min[kAxes];
  double max[kAxes];

  void Reset() {
    std::fill(std::begin(min), std::end(min), std::numeric_limits<double>::max());
    std::fill(std::begin(max), std::end(max), -std::numeric_limits<double>::max());
  }
  // Widens every pair by the projections of the points.
  void Widen(std::initializer_list<Vector3d> points) {
    const BoundingOrientations& table = BoundingOrientations::Table();
    const double* ax = table.AxisX().data();
    const double* ay = table.AxisY().data();
    const double* az = table.AxisZ().data();
    for (const Vector3d& point : points) {
      for (int i = 0; i < kAxes; ++i) {
        const double p = ax[i] * point.x + ay[i] * point.y + az[i] * point.z;
        min[i] = p < min[i] ? p : min[i];
        max[i] = p > max[i] ? p : max[i];
      }
    }
  }
  void Union(const SlabSet& other) {
    for (int i = 0; i < kAxes; ++i) {
      min[i] = other.min[i] < min[i] ? other.min[i] : min[i];
      max[i] = other.max[i] > max[i] ? other.max[i] : max[i];
    }
  }
};

// The node's box and sphere from the extents of its geometry.
void SetVolumes(BoundingNode& node, const SlabSet& slabs) {
  const BoundingOrientations& table = BoundingOrientations::Table();

  // The orientation of the smallest box; ties keep the lower index.
  double extent[kAxes];
  for (int i = 0; i < kAxes; ++i) extent[i] = slabs.max[i] - slabs.min[i];
  int best = 0;
  double bestVolume = std::numeric_limits<double>::quiet_NaN();
  for (int j = 0; j < BoundingOrientations::kCount; ++j) {
    const int i = 3 * j;
    const double volume = extent[i] * extent[i + 1] * extent[i + 2];
    if (volume < bestVolume || (std::isnan(bestVolume) && !std::isnan(volume))) {
      best = j;
      bestVolume = volume;
    }
  }
  node.orientation = static_cast<std::uint8_t>(best);

  // The centre: the midpoint of the slab along each of the three axes.
  const Matrix3d& axes = table.Orientation(best);
  std::array<std::array<double, 4>, 3> system{};
  std::array<double, 3> middle{};
  for (std::size_t k = 0; k < 3; ++k) {
    const int i = 3 * best + static_cast<int>(k);
    middle[k] = (slabs.min[i] + slabs.max[i]) / 2.0;
    const Vector3d row = axes.Row(static_cast<int>(k));
    system[k] = {row.x, row.y, row.z, middle[k]};
  }
  double* rows[3] = {system[0].data(), system[1].data(), system[2].data()};
  const Vector3d centre = SolveLinearSystemPivoted(rows, 3) == 0
                              ? Vector3d{system[0][3], system[1][3], system[2][3]}
                              : axes.TransformTransposed({middle[0], middle[1], middle[2]});
  node.centre = {ToFloat(centre.x), ToFloat(centre.y), ToFloat(centre.z)};
  const Vector3d stored = ToDouble(node.centre);

  // Both volumes are measured from the stored centre and rounded outwards:
  // reach[i] is the geometry's farthest extent from it along axis i.
  double reach[kAxes];
  const double* ax = table.AxisX().data();
  const double* ay = table.AxisY().data();
  const double* az = table.AxisZ().data();
  for (int i = 0; i < kAxes; ++i) {
    const double p = ax[i] * stored.x + ay[i] * stored.y + az[i] * stored.z;
    const double up = slabs.max[i] - p;
    const double down = p - slabs.min[i];
    reach[i] = up > down ? up : down;
  }
  // The largest reach, in four lanes (the order does not change a maximum).
  constexpr int kLanes = 4;
  static_assert(kAxes % kLanes == 0);
  double lanes[kLanes] = {};
  bool undefined = false;
  for (int i = 0; i < kAxes; i += kLanes) {
    for (int l = 0; l < kLanes; ++l) {
      const double r = reach[i + l];
      lanes[l] = r > lanes[l] ? r : lanes[l];
      undefined |= r != r;
    }
  }
  const double radius = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
  const int first = 3 * best;
  node.halfExtents = {RoundUpToFloat(reach[first] * kHalfExtentFactor),
                      RoundUpToFloat(reach[first + 1] * kHalfExtentFactor),
                      RoundUpToFloat(reach[first + 2] * kHalfExtentFactor)};
  node.radius = undefined ? std::numeric_limits<float>::infinity() : RoundUpToFloat(radius * kNodeRadiusFactor);
}

}  // namespace

class BoundingTree::Builder {
 public:
  Builder(BoundingTree& tree, std::int32_t pieceCount) : tree_(tree), items_(static_cast<std::size_t>(pieceCount)) {}

  // Node `index` from `count` pieces of the list; its geometry's extents go
  // into slabs, which arrive reset.
  void BuildNode(std::uint32_t index, BoundingPiece* list, std::int32_t count, std::size_t depth, SlabSet& slabs) {
    BoundingNode& node = tree_.nodes_[index];
    if (count > 1) {
      SplitCandidate split;
      split.Choose(list, items_, SplitAxis(list), true);
      const std::uint32_t child = nextFree_;
      nextFree_ += 2;
      assert(nextFree_ <= tree_.nodes_.size() && split.leftCount > 0 && split.rightCount > 0);
      node.link = child;
      node.kinds = 0;
      node.pieceCount = 0;
      BuildNode(child, split.left, split.leftCount, depth + 1, slabs);
      // One set per depth serves every right child of that depth: the sets
      // in use always lie on the path from the root.
      while (rightSlabs_.size() <= depth + 1) rightSlabs_.emplace_back();
      SlabSet& right = rightSlabs_[depth + 1];
      right.Reset();
      BuildNode(child + 1, split.right, split.rightCount, depth + 1, right);
      slabs.Union(right);
    } else {
      BuildLeaf(node, list, slabs);
    }
    SetVolumes(node, slabs);
  }

 private:
  // The direction in which the pieces' sphere centres spread most: the axis
  // of least moment of their inertia about their mean.
  static Vector3d SplitAxis(const BoundingPiece* list) {
    Vector3d sum;
    double count = 0.0;
    for (const BoundingPiece* piece = list; piece != nullptr; piece = piece->next) {
      sum += piece->sphere.centre;
      count += 1.0;
    }
    const Vector3d mean = sum / count;
    Matrix3d inertia;
    for (const BoundingPiece* piece = list; piece != nullptr; piece = piece->next) {
      const Vector3d r = piece->sphere.centre - mean;
      inertia.m00 += r.y * r.y + r.z * r.z;
      inertia.m11 += r.x * r.x + r.z * r.z;
      inertia.m22 += r.x * r.x + r.y * r.y;
      inertia.m01 -= r.x * r.y;
      inertia.m02 -= r.x * r.z;
      inertia.m12 -= r.y * r.z;
    }
    inertia.m10 = inertia.m01;
    inertia.m20 = inertia.m02;
    inertia.m21 = inertia.m12;
    inertia.PrincipalAxes();
    const Vector3d axis = inertia.Row(0);
    return IsFinite(axis) ? axis : Vector3d{1.0, 0.0, 0.0};
  }

  void BuildLeaf(BoundingNode& node, const BoundingPiece* list, SlabSet& slabs) {
    node.link = static_cast<std::uint32_t>(dataEnd_);
    node.pieceCount = 0;
    node.kinds = 0;
    for (const BoundingPiece* piece = list; piece != nullptr && node.pieceCount < BoundingNode::kMaxLeafPieces;
         piece = piece->next) {
      const std::size_t size = RecordSize(piece->kind);
      if (size == 0 || dataEnd_ + size > tree_.data_.size()) continue;
      std::byte* record = tree_.data_.data() + dataEnd_;
      if (piece->kind == BoundingPiece::kTriangle) {
        slabs.Widen({*piece->triangle.a, *piece->triangle.b, *piece->triangle.c});
        std::memcpy(record, &piece->triangle, size);
      } else {
        slabs.Widen({piece->segment.start, piece->segment.end});
        std::memcpy(record, &piece->segment, size);
      }
      dataEnd_ += size;
      node.kinds = static_cast<std::uint16_t>(node.kinds | (piece->kind << (BoundingNode::kKindBits * node.pieceCount)));
      ++node.pieceCount;
    }
  }

  BoundingTree& tree_;
  std::vector<SplitItem> items_;
  // A deque keeps the sets in place as it grows.
  std::deque<SlabSet> rightSlabs_;
  std::uint32_t nextFree_ = 1;
  std::size_t dataEnd_ = 0;
};

void BoundingTree::Build(BoundingPiece* first) {
  Free();
  // Keep the usable pieces, in list order, and give each its sphere.
  BoundingPiece* kept = nullptr;
  BoundingPiece** tail = &kept;
  std::int32_t count = 0;
  std::int32_t walked = 0;
  std::size_t bytes = 0;
  for (BoundingPiece* piece = first; piece != nullptr;) {
    if (++walked > kMaxPieces) {
      TRACE(1, "BoundingTree::Build: more than %d pieces; the tree stays empty", static_cast<int>(kMaxPieces));
      *tail = nullptr;
      Free();
      return;
    }
    BoundingPiece* next = piece->next;
    if (Usable(*piece)) {
      piece->sphere = PieceSphere(*piece);
      *tail = piece;
      tail = &piece->next;
      ++count;
      bytes += RecordSize(piece->kind);
      ++(piece->kind == BoundingPiece::kTriangle ? triangleCount_ : segmentCount_);
    }
    piece = next;
  }
  *tail = nullptr;
  if (count == 0) {
    Free();
    return;
  }

  data_.resize(bytes);
  nodes_.resize(2 * static_cast<std::size_t>(count) - 1);
  Builder builder(*this, count);
  SlabSet rootSlabs;
  rootSlabs.Reset();
  builder.BuildNode(0, kept, count, 0, rootSlabs);
}

void BoundingTree::Free() {
  data_ = {};
  nodes_ = {};
  triangleCount_ = 0;
  segmentCount_ = 0;
}

BoundingTree::LeafPiece BoundingTree::Piece(const BoundingNode& leaf, int index) const {
  LeafPiece out;
  if (!leaf.IsLeaf() || index < 0 || index >= leaf.pieceCount) return out;
  std::size_t offset = leaf.link;
  for (int i = 0; i < index; ++i) offset += RecordSize(leaf.PieceKind(i));
  const std::int32_t kind = leaf.PieceKind(index);
  const std::size_t size = RecordSize(kind);
  if (size == 0 || offset > data_.size() || data_.size() - offset < size) return out;
  if (kind == BoundingPiece::kTriangle) {
    std::memcpy(&out.triangle, data_.data() + offset, size);
  } else {
    std::memcpy(&out.segment, data_.data() + offset, size);
  }
  out.kind = kind;
  return out;
}

// A single query between two positioned trees. Node-versus-node tests run in
// A's frame, and leaf pieces are moved into the frame of the subtree they
// meet. Contact points, however, are worked out in world space with each
// piece moved by its own tree's pose, so swapping A and B gives the same
// contacts.
class BoundingTree::Search {
 public:
  Search(TreeContacts& contacts, const BoundingTree& a, const BoundingTree& b)
      : contacts_(contacts),
        a_(a),
        b_(b),
        table_(BoundingOrientations::Table()),
        placeA_{contacts.orientationA, contacts.positionA},
        placeB_{contacts.orientationB, contacts.positionB} {}

  void Run() {
    const BoundingNode& rootA = a_.nodes_[0];
    const BoundingNode& rootB = b_.nodes_[0];
    slack_ = kSlackFactor * (1.0 + contacts_.positionA.Length() + contacts_.positionB.Length() +
                             ToDouble(rootA.centre).Length() + rootA.radius + ToDouble(rootB.centre).Length() +
                             rootB.radius);
    PlacedNode root = Place(0);
    TestPair(0, root);
  }

 private:
  struct Placement {
    const Matrix3d& orientation;
    const Vector3d& position;
    Vector3d World(const Vector3d& p) const { return orientation.Transform(p) + position; }
  };

  // A node of B with its centre, and once needed its box axes, in A's frame.
  struct PlacedNode {
    std::uint32_t index = 0;
    Vector3d centre;
    Matrix3d axes;
    bool haveAxes = false;
  };

  // A node's box in double precision, in its own tree's frame.
  struct Box {
    Vector3d centre;
    Vector3d half;
    double radius;
    const Matrix3d& axes;
  };

  struct Triangle {
    Vector3d p0, p1, p2;
  };

  Box BoxOf(const BoundingNode& node) const {
    return {ToDouble(node.centre), ToDouble(node.halfExtents), node.radius, table_.Orientation(node.orientation)};
  }

  bool Full() const { return contacts_.count >= TreeContacts::kMaxContacts; }

  PlacedNode Place(std::uint32_t index) const {
    PlacedNode placed;
    placed.index = index;
    placed.centre = contacts_.axesBInA.Transform(ToDouble(b_.nodes_[index].centre)) + contacts_.originBInA;
    return placed;
  }

  // Node a of A against node b of B.
  void TestPair(std::uint32_t aIndex, PlacedNode& b) {
    if (Full()) return;
    const BoundingNode& na = a_.nodes_[aIndex];
    const BoundingNode& nb = b_.nodes_[b.index];
    const Vector3d ca = ToDouble(na.centre);
    const double ra = na.radius;
    const double rb = nb.radius;
    const double d2 = (b.centre - ca).LengthSquared();
    const double reach = ra + rb + slack_;
    if (reach * reach < d2) return;
    if (!b.haveAxes) {
      b.axes.MultiplyTransposed(table_.Orientation(nb.orientation), contacts_.axesBInA);
      b.haveAxes = true;
    }
    if (BoxesSeparated(na, ca, b)) return;

    if (na.IsLeaf()) {
      if (!nb.IsLeaf() || !(ra < rb)) {
        LeafAgainstSubtree(a_, na, false, b_, b.index);
      } else {
        LeafAgainstSubtree(b_, nb, true, a_, aIndex);
      }
      return;
    }
    if (nb.IsLeaf()) {
      LeafAgainstSubtree(b_, nb, true, a_, aIndex);
      return;
    }
    const double d = std::sqrt(d2);
    if (rb > ra) {
      if (SplitOnlyLarger(rb, ra, d2, d)) {
        PlacedNode b0 = Place(nb.link);
        PlacedNode b1 = Place(nb.link + 1);
        TestPair(aIndex, b0);
        TestPair(aIndex, b1);
        return;
      }
    } else if (SplitOnlyLarger(ra, rb, d2, d)) {
      TestPair(na.link, b);
      TestPair(na.link + 1, b);
      return;
    }
    PlacedNode b0 = Place(nb.link);
    PlacedNode b1 = Place(nb.link + 1);
    TestPair(na.link, b0);
    TestPair(na.link, b1);
    TestPair(na.link + 1, b0);
    TestPair(na.link + 1, b1);
  }

  // Whether only the larger of two nodes is split: when it is much larger
  // than the smaller one and their distance.
  static bool SplitOnlyLarger(double large, double small, double d2, double d) {
    const double near = small * small + d2;
    return large * large > near && (2.0 * near < large * large || large * large > near + d * small);
  }

  // The separating-axis test of two boxes over the three axes of each and
  // the nine cross products, in A's frame.
  bool BoxesSeparated(const BoundingNode& na, const Vector3d& ca, const PlacedNode& b) const {
    const Matrix3d& axesA = table_.Orientation(na.orientation);
    const Vector3d ea = ToDouble(na.halfExtents);
    const Vector3d eb = ToDouble(b_.nodes_[b.index].halfExtents);
    const double ea3[3] = {ea.x, ea.y, ea.z};
    const double eb3[3] = {eb.x, eb.y, eb.z};
    const Vector3d offset = b.centre - ca;
    double t[3];
    double c[3][3];
    double absC[3][3];
    for (int i = 0; i < 3; ++i) {
      const Vector3d ai = axesA.Row(i);
      t[i] = Dot(ai, offset);
      for (int j = 0; j < 3; ++j) {
        c[i][j] = Dot(ai, b.axes.Row(j));
        absC[i][j] = std::fabs(c[i][j]);
      }
    }
    for (int i = 0; i < 3; ++i) {
      const double r = ea3[i] + eb3[0] * absC[i][0] + eb3[1] * absC[i][1] + eb3[2] * absC[i][2];
      if (std::fabs(t[i]) > r + slack_) return true;
    }
    for (int j = 0; j < 3; ++j) {
      const double r = ea3[0] * absC[0][j] + ea3[1] * absC[1][j] + ea3[2] * absC[2][j] + eb3[j];
      if (std::fabs(t[0] * c[0][j] + t[1] * c[1][j] + t[2] * c[2][j]) > r + slack_) return true;
    }
    for (int i = 0; i < 3; ++i) {
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
      for (int j = 0; j < 3; ++j) {
        const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        const double r =
            ea3[i1] * absC[i2][j] + ea3[i2] * absC[i1][j] + eb3[j1] * absC[i][j2] + eb3[j2] * absC[i][j1];
        if (std::fabs(t[i2] * c[i1][j] - t[i1] * c[i2][j]) > r + slack_) return true;
      }
    }
    return false;
  }

  // Every piece of a leaf against the subtree from `root` of the other tree.
  void LeafAgainstSubtree(const BoundingTree& leafTree, const BoundingNode& leaf, bool leafIsB,
                          const BoundingTree& subtree, std::uint32_t root) {
    const Placement& leafPlace = leafIsB ? placeB_ : placeA_;
    const Placement& subtreePlace = leafIsB ? placeA_ : placeB_;
    // From the leaf's frame to the subtree's.
    auto local = [this, leafIsB](const Vector3d& p) {
      return leafIsB ? contacts_.axesBInA.Transform(p) + contacts_.originBInA
                     : contacts_.axesBInA.TransformTransposed(p - contacts_.originBInA);
    };
    for (int i = 0; i < leaf.pieceCount && !Full(); ++i) {
      const LeafPiece piece = leafTree.Piece(leaf, i);
      if (piece.kind == BoundingPiece::kTriangle && subtree.segmentCount_ > 0) {
        const Triangle world{leafPlace.World(*piece.triangle.a), leafPlace.World(*piece.triangle.b),
                             leafPlace.World(*piece.triangle.c)};
        const Triangle inSubtree{local(*piece.triangle.a), local(*piece.triangle.b), local(*piece.triangle.c)};
        TriangleDown(subtree, root, subtreePlace, inSubtree, world);
      } else if (piece.kind == BoundingPiece::kSegment && subtree.triangleCount_ > 0) {
        const BoundingSegment world{leafPlace.World(piece.segment.start), leafPlace.World(piece.segment.end)};
        const BoundingSegment inSubtree{local(piece.segment.start), local(piece.segment.end)};
        SegmentDown(subtree, root, subtreePlace, inSubtree, world);
      }
    }
  }

  // A triangle, given in the tree's frame, down the tree from `index`.
  void TriangleDown(const BoundingTree& tree, std::uint32_t index, const Placement& place, const Triangle& tri,
                    const Triangle& world) {
    if (Full()) return;
    const BoundingNode& node = tree.nodes_[index];
    if (TriangleMissesBox(tri, BoxOf(node))) return;
    if (!node.IsLeaf()) {
      TriangleDown(tree, node.link, place, tri, world);
      TriangleDown(tree, node.link + 1, place, tri, world);
      return;
    }
    for (int i = 0; i < node.pieceCount; ++i) {
      const LeafPiece piece = tree.Piece(node, i);
      if (piece.kind != BoundingPiece::kSegment) continue;
      AddContact(place.World(piece.segment.start), place.World(piece.segment.end), world);
    }
  }

  // A segment, given in the tree's frame, down the tree from `index`.
  void SegmentDown(const BoundingTree& tree, std::uint32_t index, const Placement& place,
                   const BoundingSegment& segment, const BoundingSegment& world) {
    if (Full()) return;
    const BoundingNode& node = tree.nodes_[index];
    if (SegmentMissesBox(segment, BoxOf(node))) return;
    if (!node.IsLeaf()) {
      SegmentDown(tree, node.link, place, segment, world);
      SegmentDown(tree, node.link + 1, place, segment, world);
      return;
    }
    for (int i = 0; i < node.pieceCount; ++i) {
      const LeafPiece piece = tree.Piece(node, i);
      if (piece.kind != BoundingPiece::kTriangle) continue;
      const BoundingTriangle& t = piece.triangle;
      AddContact(world.start, world.end, {place.World(*t.a), place.World(*t.b), place.World(*t.c)});
    }
  }

  // Cheap reject first (node sphere vs. triangle plane), then separating
  // axes: triangle normal, the three box axes, and the 3x3 edge-by-axis
  // cross products.
  bool TriangleMissesBox(const Triangle& tri, const Box& box) const {
    const Vector3d normal = Cross(tri.p1 - tri.p0, tri.p2 - tri.p0);
    const double normalLength = normal.Length();
    if (std::fabs(Dot(normal, box.centre - tri.p0)) > (box.radius + slack_) * normalLength) return true;

    // The corners in the box's coordinates.
    auto inBox = [&box](const Vector3d& p) { return box.axes.Transform(p - box.centre); };
    const Vector3d v[3] = {inBox(tri.p0), inBox(tri.p1), inBox(tri.p2)};
    const double e[3] = {box.half.x, box.half.y, box.half.z};
    auto component = [](const Vector3d& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; };
    for (int k = 0; k < 3; ++k) {
      const double p0 = component(v[0], k), p1 = component(v[1], k), p2 = component(v[2], k);
      if (std::min({p0, p1, p2}) > e[k] + slack_) return true;
      if (std::max({p0, p1, p2}) < -e[k] - slack_) return true;
    }
    // An axis of the box's coordinates separates when the corners' interval
    // lies beyond the box's reach along it.
    auto separates = [&v, &e, this](const Vector3d& axis) {
      const double p0 = Dot(axis, v[0]), p1 = Dot(axis, v[1]), p2 = Dot(axis, v[2]);
      const double ax = std::fabs(axis.x), ay = std::fabs(axis.y), az = std::fabs(axis.z);
      const double r = e[0] * ax + e[1] * ay + e[2] * az + slack_ * (ax + ay + az);
      return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    if (separates(Cross(v[1] - v[0], v[2] - v[0]))) return true;
    const Vector3d edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    for (const Vector3d& edge : edges) {
      if (separates({0.0, -edge.z, edge.y}) || separates({edge.z, 0.0, -edge.x}) ||
          separates({-edge.y, edge.x, 0.0})) {
        return true;
      }
    }
    return false;
  }

  // Cheap reject first (node sphere vs. closest point on the segment), then
  // separating axes: the box axes and segment direction x each box axis.
  bool SegmentMissesBox(const BoundingSegment& segment, const Box& box) const {
    const Vector3d direction = segment.end - segment.start;
    const Vector3d toCentre = box.centre - segment.start;
    const double along = Dot(toCentre, direction);
    const double lengthSquared = direction.LengthSquared();
    Vector3d nearest = segment.start;
    if (along >= lengthSquared) {
      nearest = segment.end;
    } else if (along > 0.0) {
      nearest = segment.start + direction * (along / lengthSquared);
    }
    const double reach = box.radius + slack_;
    if ((box.centre - nearest).LengthSquared() > reach * reach) return true;

    const Vector3d m = box.axes.Transform((segment.start + segment.end) / 2.0 - box.centre);
    const Vector3d h = box.axes.Transform(direction / 2.0);
    const Vector3d ah{std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
    const Vector3d& e = box.half;
    if (std::fabs(m.x) > e.x + ah.x + slack_ || std::fabs(m.y) > e.y + ah.y + slack_ ||
        std::fabs(m.z) > e.z + ah.z + slack_) {
      return true;
    }
    if (std::fabs(m.y * h.z - m.z * h.y) > e.y * ah.z + e.z * ah.y + slack_ * (ah.y + ah.z)) return true;
    if (std::fabs(m.z * h.x - m.x * h.z) > e.x * ah.z + e.z * ah.x + slack_ * (ah.x + ah.z)) return true;
    if (std::fabs(m.x * h.y - m.y * h.x) > e.x * ah.y + e.y * ah.x + slack_ * (ah.x + ah.y)) return true;
    return false;
  }

  // The exact test, in world coordinates: the segment must start strictly in
  // front of the triangle's plane and end strictly behind it, and its line
  // must pass through the triangle or its edges. The edge tests are signed
  // volumes of the segment with each edge, which two triangles sharing an
  // edge compute with exactly opposite signs: a segment through a closed mesh
  // never slips between its triangles.
  void AddContact(const Vector3d& start, const Vector3d& end, const Triangle& tri) {
    const Vector3d& a = tri.p0;
    const Vector3d& b = tri.p1;
    const Vector3d& c = tri.p2;
    const Vector3d normal = Cross(c - a, b - a);
    const double d = Dot(normal, start);
    const double s = Dot(normal, end);
    const double e = Dot(normal, a);
    if (!(d > e && s < e)) return;
    const Vector3d direction = end - start;
    const Vector3d as = a - start, bs = b - start, cs = c - start;
    if (!(Dot(Cross(as, bs), direction) >= 0.0) || !(Dot(Cross(bs, cs), direction) >= 0.0) ||
        !(Dot(Cross(cs, as), direction) >= 0.0)) {
      return;
    }
    const Vector3d point = start + direction * ((e - d) / (s - d));
    const Vector3d unitNormal = normal / normal.Length();
    const double depth = (end - point).Length();
    if (!IsFinite(point) || !IsFinite(unitNormal) || !std::isfinite(depth) || Full()) return;
    const auto slot = static_cast<std::size_t>(contacts_.count++);
    contacts_.points[slot] = point;
    contacts_.normals[slot] = unitNormal;
    contacts_.depths[slot] = depth;
  }

  TreeContacts& contacts_;
  const BoundingTree& a_;
  const BoundingTree& b_;
  const BoundingOrientations& table_;
  const Placement placeA_;
  const Placement placeB_;
  double slack_ = 0.0;
};

void BoundingTree::Overlap(TreeContacts& contacts, const BoundingTree& a, const Vector3d& positionA,
                           const Matrix3d& orientationA, const BoundingTree& b, const Vector3d& positionB,
                           const Matrix3d& orientationB) {
  contacts.positionA = positionA;
  contacts.orientationA = orientationA;
  contacts.positionB = positionB;
  contacts.orientationB = orientationB;
  orientationA.WorldToLocal(positionA, positionB, contacts.originBInA);
  contacts.axesBInA.TransposeMultiply(orientationA, orientationB);
  contacts.count = 0;

  if (a.Empty() || b.Empty()) return;
  if (!IsFinite(positionA) || !IsFinite(orientationA) || !IsFinite(positionB) || !IsFinite(orientationB)) return;
  const bool crossing = (a.segmentCount_ > 0 && b.triangleCount_ > 0) || (a.triangleCount_ > 0 && b.segmentCount_ > 0);
  if (!crossing) return;
  Search(contacts, a, b).Run();
}
