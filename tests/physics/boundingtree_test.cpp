/*
 * Builds bounding trees over triangles and segments, checks their layout and bounds, and searches
 * pairs of placed trees for contacts. Geometry owns the corners and pieces, Build turns them into
 * a tree, and Search runs BoundingTree::Overlap and returns the contacts sorted, so that tests can
 * compare them by index. A contact arises where a segment of one tree passes from the front of a
 * triangle of the other to its back; its depth is the length of segment left beyond the crossing.
 * Expected results come from worked numbers, from the flat grid's plane or from trying every pair.
 * The Geometry has to outlive the trees built from it, because triangles are reached through
 * pointers to their corners.
 */
#include "physics/boundingtree.h"

#include <gtest/gtest.h>

#include "physicsexpect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <numbers>
#include <tuple>
#include <vector>

#include "foundation/base/randgenerator.h"
#include "physics/boundingorientations.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Triangles over corners that stay in place (a deque never moves its
// elements), and segments; Pieces() links them for BoundingTree::Build.
class Geometry {
 public:
  // A quad whose corners run counter-clockwise seen from its front, as two
  // triangles facing the same way, split along p00-p11.
  void AddQuad(const Vector3d& p00, const Vector3d& p10, const Vector3d& p11, const Vector3d& p01) {
    // These references stay valid while further corners are added, as emplace_back on a deque
    // leaves references to its elements intact. With a vector, adding the second corner could
    // already invalidate the first.
    const Vector3d& a = Corner(p00);
    const Vector3d& b = Corner(p10);
    const Vector3d& c = Corner(p11);
    const Vector3d& d = Corner(p01);
    // The corners are passed as a, c, b because a triangle faces the side from which they run
    // clockwise, while the quad is given counter-clockwise. Swapping two of them would turn the
    // normal round and lose the contacts on that side.
    pieces_.push_back(BoundingPiece::Triangle(a, c, b));
    pieces_.push_back(BoundingPiece::Triangle(a, d, c));
  }
  // A triangle as given: it faces the side from which a, b, c run clockwise.
  void AddTriangle(const Vector3d& a, const Vector3d& b, const Vector3d& c) {
    pieces_.push_back(BoundingPiece::Triangle(Corner(a), Corner(b), Corner(c)));
  }
  void AddSegment(const Vector3d& start, const Vector3d& end) {
    pieces_.push_back(BoundingPiece::Segment(start, end));
  }
  // The unit cube [0, 1]^3 facing outwards.
  void AddCube() {
    AddQuad({0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1});
    AddQuad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0});
    AddQuad({1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1});
    AddQuad({0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0});
    AddQuad({0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0});
    AddQuad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1});
  }
  // n x n unit squares in the plane z = 0 from the origin, facing up; the
  // corners are shared, every inner corner by six triangles.
  void AddGrid(int n) {
    // Corners added earlier stay in front, so a grid can be added to a Geometry that already holds
    // something. Rows have n + 1 corners: for n = 10, at(2, 1) is the corner 13 places after the
    // first.
    const std::size_t first = corners_.size();
    for (int j = 0; j <= n; ++j) {
      for (int i = 0; i <= n; ++i) corners_.push_back({static_cast<double>(i), static_cast<double>(j), 0.0});
    }
    auto at = [&](int i, int j) -> const Vector3d& {
      return corners_[first + static_cast<std::size_t>(j * (n + 1) + i)];
    };
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        // Both triangles share the diagonal from (i, j) to (i + 1, j + 1). An inner corner
        // therefore gets two triangles from each of the two squares whose diagonal meets it and
        // one from each of the other two, six in all.
        pieces_.push_back(BoundingPiece::Triangle(at(i, j), at(i + 1, j + 1), at(i + 1, j)));
        pieces_.push_back(BoundingPiece::Triangle(at(i, j), at(i, j + 1), at(i + 1, j + 1)));
      }
    }
  }

  // The links are made afresh at each call, because adding pieces may have moved them within the
  // vector since the last one.
  BoundingPiece* Pieces() { return BoundingPiece::Link(pieces_); }
  BoundingTree Build() {
    BoundingTree tree;
    tree.Build(Pieces());
    return tree;
  }
  std::size_t Size() const { return pieces_.size(); }

 private:
  const Vector3d& Corner(const Vector3d& p) { return corners_.emplace_back(p); }

  std::deque<Vector3d> corners_;
  std::vector<BoundingPiece> pieces_;
};

struct Contact {
  Vector3d point, normal;
  double depth = 0.0;
};

// The order in which a search meets its contacts is not part of what is tested, so they are sorted
// by point, then normal, then depth. Contacts at the same point, as on a cube's edge, are told
// apart by their normals.
std::vector<Contact> ContactsOf(const TreeContacts& contacts) {
  std::vector<Contact> list;
  for (int i = 0; i < contacts.count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    list.push_back({contacts.points[k], contacts.normals[k], contacts.depths[k]});
  }
  std::sort(list.begin(), list.end(), [](const Contact& a, const Contact& b) {
    return std::tie(a.point.x, a.point.y, a.point.z, a.normal.x, a.normal.y, a.normal.z, a.depth) <
           std::tie(b.point.x, b.point.y, b.point.z, b.normal.x, b.normal.y, b.normal.z, b.depth);
  });
  return list;
}

// B's pose comes before A's, the reverse of Overlap's order, so that most tests can leave A at the
// origin by default. The count is checked here so that no search may report more contacts than the
// arrays hold.
std::vector<Contact> Search(const BoundingTree& a, const BoundingTree& b, const Vector3d& positionB = {},
                            const Matrix3d& orientationB = Matrix3d::Identity(), const Vector3d& positionA = {},
                            const Matrix3d& orientationA = Matrix3d::Identity()) {
  TreeContacts contacts;
  BoundingTree::Overlap(contacts, a, positionA, orientationA, b, positionB, orientationB);
  EXPECT_LE(contacts.count, TreeContacts::kMaxContacts);
  return ContactsOf(contacts);
}

Matrix3d Euler(const Vector3d& angles) {
  Matrix3d m;
  m.FromEuler(angles);
  return m;
}

bool AllFinite(const std::vector<Contact>& contacts) {
  for (const Contact& c : contacts) {
    for (double v : {c.point.x, c.point.y, c.point.z, c.normal.x, c.normal.y, c.normal.z, c.depth}) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

// Uniform doubles from the program's generator, two draws per value.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) { generator_.Seed(seed); }
  double Uniform(double low, double high) {
    // Two draws are joined as high and low digits to base 32768. With draws from 0 to 32767 the
    // quotient lies in [0, 1), in steps of 2^-30, so that high itself is not reached before
    // rounding.
    const double u = (generator_.Next() * 32768.0 + generator_.Next()) / (32768.0 * 32768.0);
    return low + (high - low) * u;
  }
  Vector3d Point(double low, double high) { return {Uniform(low, high), Uniform(low, high), Uniform(low, high)}; }

 private:
  RandGenerator generator_;
};

// The pieces of every leaf below a node, in the tree's frame.
void SubtreePoints(const BoundingTree& tree, std::uint32_t index, std::vector<Vector3d>& points) {
  // An inner node's link is the index of child 0, and child 1 follows directly after it. Points
  // are appended three per triangle and two per segment, so dividing their number by three counts
  // pieces only where there are no segments.
  const BoundingNode& node = tree.Nodes()[index];
  if (!node.IsLeaf()) {
    SubtreePoints(tree, node.link, points);
    SubtreePoints(tree, node.link + 1, points);
    return;
  }
  for (int i = 0; i < node.pieceCount; ++i) {
    const BoundingTree::LeafPiece piece = tree.Piece(node, i);
    if (piece.kind == BoundingPiece::kTriangle) {
      points.insert(points.end(), {*piece.triangle.a, *piece.triangle.b, *piece.triangle.c});
    } else if (piece.kind == BoundingPiece::kSegment) {
      points.insert(points.end(), {piece.segment.start, piece.segment.end});
    }
  }
}

TEST(BoundingOrientationsTest, TheTableHoldsRotationsWhoseAxesReachEveryDirection) {
  const BoundingOrientations& table = BoundingOrientations::Table();
  // Orientation 0 has to be the identity: the test on flat geometry expects axis-aligned pieces to
  // end up with index 0.
  EXPECT_EQ(table.Orientation(0), Matrix3d::Identity());
  for (int j = 0; j < BoundingOrientations::kCount; ++j) {
    const Matrix3d& m = table.Orientation(j);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(m.Row(k).Length(), 1.0, 1e-14);
      EXPECT_NEAR(Dot(m.Row(k), m.Row((k + 1) % 3)), 0.0, 1e-14);
      EXPECT_EQ(table.Axis(3 * j + k), m.Row(k));
    }
    // Unit length and right angles would also allow a mirrored frame; the triple product of +1
    // rules that out.
    EXPECT_NEAR(Dot(Cross(m.Row(0), m.Row(1)), m.Row(2)), 1.0, 1e-14) << j;
  }
  // A node's sphere takes 1.02 times the largest extent along the axes: that
  // holds the node only while every direction lies within acos(1 / 1.02),
  // about 11.4 degrees, of an axis line. The table does much better.
  const int samples = 20000;
  // The directions are spread over the sphere in a spiral: z falls in equal steps, and each point
  // turns by the golden angle from the last. For each one, best is the cosine to the nearest axis
  // line, with fabs because an axis serves both ways, and worst keeps the poorest of them. The
  // limit, cos 8 degrees, is about 0.990, against the 1 / 1.02, about 0.980, that the sphere
  // needs.
  double worst = 1.0;
  for (int i = 0; i < samples; ++i) {
    const double z = 1.0 - (2.0 * i + 1.0) / samples;
    const double r = std::sqrt(1.0 - z * z);
    const double angle = i * kPi * (3.0 - std::sqrt(5.0));
    const Vector3d direction{r * std::cos(angle), r * std::sin(angle), z};
    double best = 0.0;
    for (int k = 0; k < BoundingOrientations::kAxisCount; ++k) {
      best = std::max(best, std::fabs(Dot(direction, table.Axis(k))));
    }
    worst = std::min(worst, best);
  }
  EXPECT_GT(worst, std::cos(8.0 * kPi / 180.0));
}

TEST(BoundingTreeTest, BuildLaysTheNodesOutDepthFirstWithOnePiecePerLeaf) {
  Geometry geometry;
  Draw draw(7);
  for (int i = 0; i < 37; ++i) {
    // Every fifth piece may lie up to ten times as far out as the others, so the splits also have
    // to deal with stragglers.
    const Vector3d a = geometry.Size() % 5 == 4 ? draw.Point(-50, 50) : draw.Point(-5, 5);
    if (i % 3 == 0) {
      geometry.AddSegment(a, a + draw.Point(-2, 2));
    } else {
      geometry.AddTriangle(a, a + draw.Point(-1, 1), a + draw.Point(-1, 1));
    }
  }
  const BoundingTree tree = geometry.Build();
  // A binary tree with one piece per leaf has one inner node fewer than leaves: 37 pieces give 73
  // nodes. Segments come from i = 0, 3, ..., 36, which makes 13 and leaves 24 triangles.
  ASSERT_EQ(tree.Nodes().size(), 2 * geometry.Size() - 1);
  EXPECT_EQ(tree.SegmentCount(), 13);
  EXPECT_EQ(tree.TriangleCount(), 24);

  // Walk depth first, child 0 first: every inner node's children are the
  // next two free nodes, and the leaves' records follow each other.
  std::uint32_t nextFree = 1;
  std::uint32_t nextRecord = 0;
  int leaves = 0;
  std::vector<std::uint32_t> stack{0};
  while (!stack.empty()) {
    const BoundingNode& node = tree.Nodes()[stack.back()];
    stack.pop_back();
    if (node.IsLeaf()) {
      ++leaves;
      EXPECT_EQ(node.pieceCount, 1);
      // In a leaf, link is the byte offset of its record and not a node index. Triangle and
      // segment records have their own sizes, so the expected offset grows by the size of the kind
      // just read.
      EXPECT_EQ(node.link, nextRecord);
      const BoundingTree::LeafPiece piece = tree.Piece(node, 0);
      ASSERT_NE(piece.kind, BoundingPiece::kNone);
      EXPECT_EQ(node.kinds, piece.kind);
      nextRecord += piece.kind == BoundingPiece::kTriangle ? sizeof(BoundingTriangle) : sizeof(BoundingSegment);
      // Asking for a piece past the leaf's count must give kNone instead of reading the next
      // leaf's record.
      EXPECT_EQ(tree.Piece(node, 1).kind, BoundingPiece::kNone);
    } else {
      EXPECT_EQ(node.pieceCount, 0);
      EXPECT_EQ(node.link, nextFree);
      nextFree += 2;
      // Child 1 is pushed first so that child 0 is popped first. The other way round, the expected
      // indices and offsets would no longer follow the order of the build.
      stack.push_back(node.link + 1);
      stack.push_back(node.link);
    }
  }
  EXPECT_EQ(leaves, static_cast<int>(geometry.Size()));
  EXPECT_EQ(nextFree, tree.Nodes().size());
}

// The comparisons have no tolerance, so the half extents and the radius must make up for the
// rounding of the centre. At 4321 neighbouring floats lie about 0.0005 apart, which is close to
// the size of the pieces in the last case: bounds measured from the unrounded centre could miss
// their own corners there. Inner nodes are checked against the points of their whole subtree, not
// just against their children's boxes.
TEST(BoundingTreeTest, EveryNodesBoxAndSphereHoldItsGeometry) {
  const BoundingOrientations& table = BoundingOrientations::Table();
  struct Case {
    const char* what;
    Vector3d offset;
    double size;
  };
  const Case cases[] = {
      {"near the origin", {0, 0, 0}, 5.0},
      {"far from the origin: the single-precision centre is rounded", {3000.3, -1234.7, 87.1}, 3.0},
      {"tiny pieces far away", {-4321.1, 2222.2, 10.0}, 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Geometry geometry;
    Draw draw(11);
    for (int i = 0; i < 60; ++i) {
      const Vector3d a = c.offset + draw.Point(-c.size, c.size);
      if (i % 4 == 0) {
        geometry.AddSegment(a, a + draw.Point(-c.size, c.size) * 0.3);
      } else {
        geometry.AddTriangle(a, a + draw.Point(-c.size, c.size) * 0.2, a + draw.Point(-c.size, c.size) * 0.2);
      }
    }
    const BoundingTree tree = geometry.Build();
    for (std::uint32_t n = 0; n < tree.Nodes().size(); ++n) {
      const BoundingNode& node = tree.Nodes()[n];
      const Vector3d centre{node.centre.x, node.centre.y, node.centre.z};
      const Vector3d half{node.halfExtents.x, node.halfExtents.y, node.halfExtents.z};
      const Matrix3d& axes = table.Orientation(node.orientation);
      std::vector<Vector3d> points;
      SubtreePoints(tree, n, points);
      for (const Vector3d& p : points) {
        const Vector3d local = axes.Transform(p - centre);
        EXPECT_LE(std::fabs(local.x), half.x) << n;
        EXPECT_LE(std::fabs(local.y), half.y) << n;
        EXPECT_LE(std::fabs(local.z), half.z) << n;
        EXPECT_LE((p - centre).Length(), static_cast<double>(node.radius)) << n;
      }
    }
  }
}

// The triangles are one unit wide and start three apart, so a cut along x between two neighbours
// separates them cleanly. With five pieces the cuts 2 + 3 and 3 + 2 are equally good, and the test
// accepts either count under child 0.
TEST(BoundingTreeTest, PiecesInARowSplitAlongTheRow) {
  struct Case {
    int pieces;
    std::vector<int> leftSizes;  // pieces under the root's child 0 allowed
  };
  const Case cases[] = {{4, {2}}, {5, {2, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pieces);
    Geometry geometry;
    for (int i = 0; i < c.pieces; ++i) {
      const double x = 3.0 * i;
      geometry.AddTriangle({x, 0, 0}, {x + 1, 1, 0}, {x + 1, 0, 0});
    }
    const BoundingTree tree = geometry.Build();
    const BoundingNode& root = tree.Nodes()[0];
    ASSERT_FALSE(root.IsLeaf());
    std::vector<Vector3d> left, right;
    SubtreePoints(tree, root.link, left);
    SubtreePoints(tree, root.link + 1, right);
    const int leftCount = static_cast<int>(left.size() / 3);
    EXPECT_NE(std::find(c.leftSizes.begin(), c.leftSizes.end(), leftCount), c.leftSizes.end());
    EXPECT_EQ(leftCount + static_cast<int>(right.size() / 3), c.pieces);
    // Each side is a run of neighbours along x.
    auto maxX = [](const std::vector<Vector3d>& ps) {
      double m = -1e300;
      for (const Vector3d& p : ps) m = std::max(m, p.x);
      return m;
    };
    auto minX = [](const std::vector<Vector3d>& ps) {
      double m = 1e300;
      for (const Vector3d& p : ps) m = std::min(m, p.x);
      return m;
    };
    // Either child may hold the lower end of the row, since the direction of the split axis is
    // left open. What counts is that the two runs do not overlap in x.
    EXPECT_TRUE(maxX(left) < minX(right) || maxX(right) < minX(left));
  }
}

TEST(BoundingTreeTest, FlatGeometryInACoordinatePlaneTakesTheIdentityBox) {
  struct Case {
    const char* what;
    Vector3d u, v, w;  // the plane's two directions and its normal
  };
  const Case cases[] = {
      {"z = const", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"x = const", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {"y = const", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Geometry geometry;
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        // The plane lies at 2.0, which single precision holds exactly, so the extent across it can
        // be exactly zero. At a height such as 2.1 the rounded centre would lie beside the plane
        // and the box would need some thickness to hold its corners.
        const Vector3d p = c.u * (1.5 * i) + c.v * (0.75 * j + 0.25 * i) + c.w * 2.0;
        geometry.AddTriangle(p, p + c.u, p + c.v);
      }
    }
    const BoundingTree tree = geometry.Build();
    for (const BoundingNode& node : tree.Nodes()) {
      EXPECT_EQ(node.orientation, 0);
      const Vector3d half{node.halfExtents.x, node.halfExtents.y, node.halfExtents.z};
      EXPECT_EQ(Dot(half, c.w), 0.0);
      EXPECT_GT(Dot(half, c.u), 0.0);
    }
  }
}

// The nodes are copied first, because the second Build goes into the same tree and replaces them.
// memcmp compares whole bytes and not just values, so anything left over from the earlier build,
// or left unset, would show up. Freeing twice must leave the tree empty and do no harm.
TEST(BoundingTreeTest, BuildingTwiceGivesTheSameBits) {
  Geometry geometry;
  geometry.AddGrid(12);
  geometry.AddCube();
  BoundingTree first = geometry.Build();
  const std::vector<BoundingNode> nodes = first.Nodes();
  first.Build(geometry.Pieces());
  ASSERT_EQ(first.Nodes().size(), nodes.size());
  EXPECT_EQ(std::memcmp(first.Nodes().data(), nodes.data(), nodes.size() * sizeof(BoundingNode)), 0);
  first.Free();
  EXPECT_TRUE(first.Empty());
  first.Free();
  EXPECT_TRUE(first.Empty());
}

// The start must lie strictly in front of the triangle and the end strictly behind it, so touching
// the face, lying in its plane or leaving through its back gives nothing. Edges count as part of a
// triangle, which is why a hit on the top's diagonal appears twice. Through the cube's edge, the
// crossing at (1, 1) is half a unit short of the end in x and in y: the depth is sqrt(0.25 + 0.25)
// = r. The normal (0, 1, 0) sorts before (1, 0, 0).
TEST(BoundingTreeTest, ASegmentThroughABoxOfTrianglesGivesTheExactContacts) {
  Geometry cube;
  cube.AddCube();
  const BoundingTree box = cube.Build();
  const double r = std::sqrt(0.5);
  struct Case {
    const char* what;
    Vector3d start, end;
    std::vector<Contact> expected;  // sorted as ContactsOf sorts
  };
  const std::vector<Case> cases = {
      {"down through the top", {0.25, 0.75, 2}, {0.25, 0.75, 0.5}, {{{0.25, 0.75, 1}, {0, 0, 1}, 0.5}}},
      {"right through: in at the front face only", {-1, 0.3, 0.6}, {2, 0.3, 0.6}, {{{0, 0.3, 0.6}, {-1, 0, 0}, 2}}},
      {"out from inside: the back of the top", {0.5, 0.5, 0.5}, {0.5, 0.5, 3}, {}},
      {"through the top's diagonal: both triangles",
       {0.5, 0.5, 2},
       {0.5, 0.5, 0.25},
       {{{0.5, 0.5, 1}, {0, 0, 1}, 0.75}, {{0.5, 0.5, 1}, {0, 0, 1}, 0.75}}},
      {"through the cube's edge: both faces",
       {1.5, 1.5, 0.25},
       {0.5, 0.5, 0.25},
       {{{1, 1, 0.25}, {0, 1, 0}, r}, {{1, 1, 0.25}, {1, 0, 0}, r}}},
      {"ending exactly on the top", {0.3, 0.3, 2}, {0.3, 0.3, 1}, {}},
      {"starting exactly on the top", {0.3, 0.3, 1}, {0.3, 0.3, 0.5}, {}},
      {"lying in the top's plane", {0.2, 0.3, 1}, {0.8, 0.3, 1}, {}},
      {"along the top's plane into the side's edge", {-1, 0.3, 1}, {0.5, 0.3, 1}, {{{0, 0.3, 1}, {-1, 0, 0}, 0.5}}},
      {"passing by", {2, 2, 2}, {3, 3, 0}, {}},
      {"twenty units long, crossing near its end",
       {0.4, 0.6, 20.5},
       {0.4, 0.6, 0.5},
       {{{0.4, 0.6, 1}, {0, 0, 1}, 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Geometry probe;
    probe.AddSegment(c.start, c.end);
    const BoundingTree segment = probe.Build();
    const std::vector<Contact> found = Search(box, segment);
    ASSERT_EQ(found.size(), c.expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      ExpectNear(found[i].point, c.expected[i].point, 1e-15);
      ExpectNear(found[i].normal, c.expected[i].normal, 1e-15);
      EXPECT_NEAR(found[i].depth, c.expected[i].depth, 1e-15);
    }
  }
}

// An edge belongs to each triangle that touches it, so a crossing there is reported once per
// triangle and never falls through between two. At the grid's corner (0, 0) the diagonal of the
// one square ends, hence two contacts. The coordinates are exact in binary, which allows the
// comparisons without a tolerance.
TEST(BoundingTreeTest, SegmentsThroughSharedEdgesAndCornersMeetEveryTriangle) {
  Geometry ground;
  ground.AddGrid(10);
  const BoundingTree grid = ground.Build();
  struct Case {
    const char* what;
    Vector3d at;
    std::size_t contacts;
  };
  const Case cases[] = {
      {"inside one triangle", {4.25, 4.75, 0}, 1},
      {"a diagonal edge", {4.5, 4.5, 0}, 2},
      {"an edge along x", {4.5, 4, 0}, 2},
      {"an edge along y", {4, 4.5, 0}, 2},
      {"a corner of six triangles", {4, 4, 0}, 6},
      {"the grid's outer edge", {10, 4.5, 0}, 1},
      {"the grid's outer corner", {0, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Geometry probe;
    probe.AddSegment(c.at + Vector3d{0, 0, 1}, c.at - Vector3d{0, 0, 1});
    const std::vector<Contact> found = Search(grid, probe.Build());
    EXPECT_EQ(found.size(), c.contacts);
    for (const Contact& contact : found) {
      EXPECT_EQ(contact.point, c.at);
      EXPECT_EQ(contact.normal, Vector3d(0, 0, 1));
      EXPECT_EQ(contact.depth, 1.0);
    }
  }
}

TEST(BoundingTreeTest, PlacedTreesMeetOrMissAsTheirPosesSay) {
  Geometry ground;
  ground.AddGrid(10);
  const BoundingTree grid = ground.Build();
  Geometry probe;
  // The tip is at the probe's own origin, so the position given for B is where the tip ends up,
  // whatever the rotation.
  probe.AddSegment({0, 0, 1}, {0, 0, 0});  // pointing down from one unit above its origin
  const BoundingTree leg = probe.Build();

  const Matrix3d tilt = Euler({kPi / 6, 0, 0});
  struct Case {
    const char* what;
    Vector3d positionA;
    Matrix3d orientationA;
    Vector3d positionB;  // in A's frame
    Matrix3d orientationB;
    std::size_t contacts;
    double depth;
  };
  const Matrix3d identity = Matrix3d::Identity();
  // Tilted by 30 degrees with its tip 0.25 below the surface, the leg has 0.25 / cos(30 degrees),
  // about 0.289, of its length beyond the crossing, as depth runs along the segment and not
  // straight down. Turned over, the leg starts at z = -0.5 and ends at 0.5, so it meets the back
  // of the grid and gives nothing.
  const Case cases[] = {
      {"touching: the tip rests on the surface", {}, identity, {5.3, 5.7, 0}, identity, 0, 0},
      {"just through", {}, identity, {5.3, 5.7, -1e-9}, identity, 1, 1e-9},
      {"just above", {}, identity, {5.3, 5.7, 1e-9}, identity, 0, 0},
      {"through, beyond the grid", {}, identity, {10.5, 5.7, -0.5}, identity, 0, 0},
      {"rotated a quarter turn: lying above the surface", {}, identity, {5.3, 5.7, 1e-9}, Euler({kPi / 2, 0, 0}), 0,
       0},
      {"turned over: crossing from below", {}, identity, {5.3, 5.7, 0.5}, Euler({kPi, 0, 0}), 0, 0},
      {"tilted by 30 degrees", {}, identity, {5.3, 5.7, -0.25}, tilt, 1, 0.25 / std::cos(kPi / 6)},
      {"both far away and turned", {1000.25, -2000.5, 50}, Euler({0, 0, 0.3}), {5.3, 5.7, -0.25}, tilt, 1,
       0.25 / std::cos(kPi / 6)},
      {"both far away, just separated", {1000.25, -2000.5, 50}, Euler({0, 0, 0.3}), {5.3, 5.7, 1e-9}, tilt, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // B's placement follows A's: world = A (B's pose in A's frame).
    Matrix3d orientationB;
    // The matrix product applies B's rotation first and A's after it. The position needs the same
    // treatment: rotated by A, then moved by A's position.
    orientationB.Multiply(c.orientationA, c.orientationB);
    const Vector3d positionB = c.orientationA.Transform(c.positionB) + c.positionA;
    const std::vector<Contact> found = Search(grid, leg, positionB, orientationB, c.positionA, c.orientationA);
    ASSERT_EQ(found.size(), c.contacts);
    if (c.contacts == 0) continue;
    // The tolerance grows with the distance from the origin, because the crossing is found from
    // larger numbers there. For the far case, with A about 2237 units out, it is roughly 2.2e-9.
    EXPECT_NEAR(found[0].depth, c.depth, 1e-12 * (1 + c.positionA.Length()));
    ExpectNear(found[0].normal, c.orientationA.Transform({0, 0, 1}), 1e-15);
    const Vector3d inA = c.orientationA.TransformTransposed(found[0].point - c.positionA);
    EXPECT_NEAR(inA.z, 0.0, 1e-9);
  }
}

// A probe of segments from its origin to points around it, like a car's.
Geometry Probe(int segments, double seedAngle) {
  // The ends lie on an ellipse, between 0.4 and 0.6 below the origin in steps of 0.05 that repeat
  // every five segments. Held level at a height of 0.5, the segments with i % 5 equal to 3 or 4
  // end 0.05 and 0.1 below the plane.
  Geometry probe;
  for (int i = 0; i < segments; ++i) {
    const double angle = seedAngle + 2.0 * kPi * i / segments;
    probe.AddSegment({0, 0, 0}, {2.0 * std::cos(angle), 1.1 * std::sin(angle), -0.4 - 0.05 * (i % 5)});
  }
  return probe;
}

// The contacts a probe at a pose should find in the flat grid of `size`
// squares, worked out directly from the plane.
std::vector<Contact> ExpectedOnGrid(Geometry& probe, int size, const Vector3d& position, const Matrix3d& orientation) {
  // This holds for a grid left at the origin without rotation and a probe made of segments alone.
  // It counts one contact per crossing, so the poses must keep crossings off the edges between
  // triangles, where the search reports more than one.
  std::vector<Contact> expected;
  BoundingTree tree = probe.Build();
  for (const BoundingNode& node : tree.Nodes()) {
    if (!node.IsLeaf()) continue;
    const BoundingSegment s = tree.Piece(node, 0).segment;
    const Vector3d start = orientation.Transform(s.start) + position;
    const Vector3d end = orientation.Transform(s.end) + position;
    if (!(start.z > 0 && end.z < 0)) continue;
    // The fraction is the start's height over the whole drop: from 0.5 down to -0.1 it is 0.5 /
    // 0.6, about 0.83 of the way along.
    const Vector3d point = start + (end - start) * (start.z / (start.z - end.z));
    if (point.x < 0 || point.y < 0 || point.x > size || point.y > size) continue;
    expected.push_back({point, {0, 0, 1}, (end - point).Length()});
  }
  return expected;
}

// Matching by nearness avoids relying on the sort order, which tiny differences in a coordinate
// can change. Each match is erased from the copy, so one expected contact cannot stand for two
// found ones. The function returns void because ASSERT needs that, and a failure there ends this
// function but not the calling test.
void ExpectSameContacts(const std::vector<Contact>& found, std::vector<Contact> expected, double tolerance) {
  ASSERT_EQ(found.size(), expected.size());
  for (const Contact& f : found) {
    auto match = std::find_if(expected.begin(), expected.end(), [&](const Contact& e) {
      return (e.point - f.point).Length() <= tolerance && (e.normal - f.normal).Length() <= tolerance &&
             std::fabs(e.depth - f.depth) <= tolerance;
    });
    ASSERT_NE(match, expected.end()) << f.point.x << " " << f.point.y << " " << f.point.z;
    expected.erase(match);
  }
}

TEST(BoundingTreeTest, AProbeLoweredThroughAGridFindsEachCrossingOnceAndEitherWayRound) {
  Geometry ground;
  ground.AddGrid(100);
  const BoundingTree grid = ground.Build();
  // 100 x 100 squares make 20000 triangles, and with one piece per leaf the tree has 39999 nodes.
  ASSERT_EQ(grid.Nodes().size(), 2u * 20000u - 1u);
  Geometry probe = Probe(13, 0.1);
  const BoundingTree probeTree = probe.Build();

  struct Case {
    Vector3d position;
    Vector3d angles;
  };
  const Case cases[] = {
      {{50.3, 40.7, 0.5}, {0, 0, 0.2}},       // level: the deeper ends reach through
      {{50.3, 40.7, 0.2}, {0.05, -0.1, 1.3}},  // lowered further and rolled
      {{0.4, 99.6, 0.3}, {0, 0, -0.7}},        // over a corner of the grid: some ends miss it
      {{50.3, 40.7, 2.0}, {0, 0, 0}},          // high above: nothing
  };
  std::size_t total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position.z);
    const Matrix3d orientation = Euler(c.angles);
    const std::vector<Contact> found = Search(grid, probeTree, c.position, orientation);
    ExpectSameContacts(found, ExpectedOnGrid(probe, 100, c.position, orientation), 1e-12);
    total += found.size();

    // The probe as A, the grid as B: the very same contacts.
    TreeContacts swapped;
    BoundingTree::Overlap(swapped, probeTree, c.position, orientation, grid, {}, Matrix3d::Identity());
    const std::vector<Contact> other = ContactsOf(swapped);
    ASSERT_EQ(other.size(), found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(other[i].point, found[i].point);
      EXPECT_EQ(other[i].normal, found[i].normal);
      EXPECT_EQ(other[i].depth, found[i].depth);
    }
  }
  // Without this, the test would still pass if the poses stopped reaching the grid and both sides
  // came out empty.
  EXPECT_GT(total, 10u);
}

// Past the limit a search keeps what it has and drops the rest: 65 crossings give 64 contacts. The
// segments are spaced so that 63 of them give 63 contacts; a crossing on a shared edge would count
// more than once and upset the numbers. Even the 300th, at x = 0.3 + 0.061 * 299 = 18.539, is
// still within the 20 squares.
TEST(BoundingTreeTest, ASearchStopsAtSixtyFourContacts) {
  Geometry ground;
  ground.AddGrid(20);
  const BoundingTree grid = ground.Build();
  struct Case {
    int segments;
    std::size_t contacts;
  };
  const Case cases[] = {{63, 63}, {64, 64}, {65, 64}, {70, 64}, {300, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segments);
    Geometry probe;
    std::vector<Contact> crossings;
    for (int i = 0; i < c.segments; ++i) {
      const Vector3d at{0.3 + 0.061 * i, 0.7 + 0.047 * (i % 17), 0};
      probe.AddSegment(at + Vector3d{0, 0, 0.5}, at - Vector3d{0, 0, 0.25});
      crossings.push_back({at, {0, 0, 1}, 0.25});
    }
    const std::vector<Contact> found = Search(grid, probe.Build());
    ASSERT_EQ(found.size(), c.contacts);
    for (const Contact& f : found) {
      // Which 64 of the crossings are kept is left open, so each contact just has to be one of the
      // known ones.
      const bool known = std::any_of(crossings.begin(), crossings.end(), [&](const Contact& e) {
        return (e.point - f.point).Length() < 1e-15 && e.normal == f.normal && e.depth == f.depth;
      });
      EXPECT_TRUE(known);
    }
  }
}

// Every segment of either tree against every triangle of the other, straight
// from the rule, with the crossing point tested against the edges.
std::vector<Contact> BruteForce(const BoundingTree& a, const Vector3d& pa, const Matrix3d& ra, const BoundingTree& b,
                                const Vector3d& pb, const Matrix3d& rb) {
  // Both trees are first brought into world space, which needs no bounds and no relative pose.
  // That keeps this check independent of the steps a search could get wrong.
  struct Placed {
    std::vector<std::array<Vector3d, 3>> triangles;
    std::vector<std::array<Vector3d, 2>> segments;
  };
  auto place = [](const BoundingTree& tree, const Vector3d& p, const Matrix3d& r) {
    Placed placed;
    auto world = [&](const Vector3d& v) { return r.Transform(v) + p; };
    for (const BoundingNode& node : tree.Nodes()) {
      if (!node.IsLeaf()) continue;
      const BoundingTree::LeafPiece piece = tree.Piece(node, 0);
      if (piece.kind == BoundingPiece::kTriangle) {
        placed.triangles.push_back({world(*piece.triangle.a), world(*piece.triangle.b), world(*piece.triangle.c)});
      } else {
        placed.segments.push_back({world(piece.segment.start), world(piece.segment.end)});
      }
    }
    return placed;
  };
  const Placed placedA = place(a, pa, ra);
  const Placed placedB = place(b, pb, rb);
  std::vector<Contact> contacts;
  auto test = [&contacts](const Placed& segments, const Placed& triangles) {
    for (const auto& s : segments.segments) {
      for (const auto& t : triangles.triangles) {
        // The factors are in this order because the corners run clockwise seen from the front; the
        // other order would point n out of the back.
        const Vector3d n = Cross(t[2] - t[0], t[1] - t[0]);
        // d and e are the heights of start and end over the plane, both multiplied by the length
        // of n. The factor cancels in d / (d - e), so n need not be normalised for the crossing
        // point.
        const double d = Dot(n, s[0]) - Dot(n, t[0]);
        const double e = Dot(n, s[1]) - Dot(n, t[0]);
        // A triangle without area has n = 0, so d and e are both zero and it is skipped here,
        // before n is divided by its length. Written as a negation, the test also skips NaN.
        if (!(d > 0 && e < 0)) continue;
        const Vector3d x = s[0] + (s[1] - s[0]) * (d / (d - e));
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
          const Vector3d& p = t[static_cast<std::size_t>(k)];
          const Vector3d& q = t[static_cast<std::size_t>((k + 1) % 3)];
          // For a point inside, this product is negative along each of the three edges, as the
          // corners run clockwise about n. Zero means on the edge and counts as inside, the same
          // rule the search follows.
          if (Dot(Cross(q - p, x - p), n) > 0) inside = false;
        }
        if (inside) contacts.push_back({x, n / n.Length(), (s[1] - x).Length()});
      }
    }
  };
  // Segments of B are tried against triangles of A and then the other way round. Pairs of the same
  // kind are not tried, as they make no contacts.
  test(placedB, placedA);
  test(placedA, placedB);
  return contacts;
}

TEST(BoundingTreeTest, TheSearchFindsWhatTryingEveryPairFinds) {
  std::size_t total = 0;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Draw draw(seed);
    Geometry soup, sticks;
    for (int i = 0; i < 200; ++i) {
      const Vector3d a = draw.Point(-6, 6);
      soup.AddTriangle(a, a + draw.Point(-2, 2), a + draw.Point(-2, 2));
      if (i % 10 == 0) soup.AddSegment(a, a + draw.Point(-3, 3));
    }
    for (int i = 0; i < 30; ++i) {
      const Vector3d a = draw.Point(-2, 2);
      sticks.AddSegment(a, a + draw.Point(-3, 3));
      if (i % 6 == 0) sticks.AddTriangle(a, a + draw.Point(-1, 1), a + draw.Point(-1, 1));
    }
    const BoundingTree a = soup.Build();
    const BoundingTree b = sticks.Build();
    // The trees are placed up to 100 units out along each axis, but B stays within 3 units of A
    // along each axis, so that they have a chance to overlap.
    const Vector3d pa = draw.Point(-100, 100);
    const Matrix3d ra = Euler(draw.Point(-3, 3));
    const Vector3d pb = pa + draw.Point(-3, 3);
    const Matrix3d rb = Euler(draw.Point(-3, 3));
    const std::vector<Contact> expected = BruteForce(a, pa, ra, b, pb, rb);
    // Beyond 64 contacts the search would stop early and could no longer match the full list, so a
    // seed that gives more would be of no use here.
    ASSERT_LE(expected.size(), 64u);
    const std::vector<Contact> found = Search(a, b, pb, rb, pa, ra);
    ExpectSameContacts(found, expected, 1e-12);
    total += found.size();
  }
  EXPECT_GT(total, 40u);
}

// A piece with non-finite coordinates, an unknown kind or missing corners is dropped by Build.
// Pieces that are merely flat, pointlike or huge stay in the tree and must not turn into contacts
// with NaN or infinity in them.
TEST(BoundingTreeTest, BadPiecesAreLeftOutAndGiveNoContacts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Vector3d p{1, 1, 0}, q{2, 1, 0}, r{1, 2, 0}, s{3, 1, 0}, bad{nan, 0, 0}, far{1e300, -1e300, 1e300};
  std::vector<BoundingPiece> pieces{
      BoundingPiece::Triangle(p, r, q),    // good, facing up
      BoundingPiece::Triangle(p, p, q),    // repeated corner: no area
      BoundingPiece::Triangle(p, q, s),    // collinear: no area
      BoundingPiece::Triangle(p, bad, q),  // not finite: left out
      BoundingPiece::Triangle(p, far, q),  // finite but huge
      BoundingPiece::Segment({0, 0, 0}, {0, 0, inf}),
      BoundingPiece::Segment({5, 5, 5}, {5, 5, 5}),  // no length
      BoundingPiece{},                                // kind 0
  };
  // The default piece at the end gets a kind that is neither triangle nor segment; the counts
  // below show that it is left out.
  pieces.back().kind = 7;
  BoundingPiece missing;
  missing.kind = BoundingPiece::kTriangle;  // no corners: left out
  pieces.push_back(missing);
  BoundingTree tree;
  tree.Build(BoundingPiece::Link(pieces));
  // Four triangles remain, the good one, the two flat ones and the huge one, and one segment
  // without length: five leaves and so 2 * 5 - 1 = 9 nodes.
  EXPECT_EQ(tree.TriangleCount(), 4);
  EXPECT_EQ(tree.SegmentCount(), 1);
  EXPECT_EQ(tree.Nodes().size(), 9u);

  Geometry probe;
  probe.AddSegment({1.25, 1.25, 1}, {1.25, 1.25, -1});  // through the good triangle
  probe.AddSegment({1.5, 1, 1}, {1.5, 1, -1});          // through the edge the flat ones lie on
  probe.AddSegment({5, 5, 6}, {5, 5, 4});               // through the point-like segment
  const BoundingTree sticks = probe.Build();
  const std::vector<Contact> found = Search(tree, sticks);
  EXPECT_TRUE(AllFinite(found));
  // The crossing at (1.5, 1) lies on an edge of the good triangle and also on both flat ones,
  // which add nothing because they have no front side.
  ASSERT_EQ(found.size(), 2u);  // the good triangle twice: inside and at its edge
  EXPECT_EQ(found[0].normal, Vector3d(0, 0, 1));

  BoundingTree hugeOnly;
  Geometry huge;
  huge.AddTriangle({1e300, 0, 0}, {0, 1e300, 0}, {-1e300, -1e300, 0});
  huge.AddSegment({0, 0, 1e300}, {0, 0, -1e300});
  hugeOnly.Build(huge.Pieces());
  // Products of coordinates near 1e300 overflow a double. No particular number of contacts is
  // asked for here, just that whatever is reported is finite.
  EXPECT_TRUE(AllFinite(Search(hugeOnly, sticks)));
  EXPECT_TRUE(AllFinite(Search(hugeOnly, hugeOnly)));
}

TEST(BoundingTreeTest, EmptyTreesAndBadPlacementsGiveNoContacts) {
  BoundingTree empty;
  empty.Build(nullptr);
  EXPECT_TRUE(empty.Empty());
  Geometry ground;
  ground.AddGrid(4);
  const BoundingTree grid = ground.Build();
  Geometry probe;
  probe.AddSegment({1.25, 1.5, 1}, {1.25, 1.5, -1});
  const BoundingTree stick = probe.Build();
  const double nan = std::numeric_limits<double>::quiet_NaN();

  TreeContacts contacts;
  // A count left over from earlier use has to be reset even when one tree is empty and there is
  // nothing to search.
  contacts.count = 17;
  BoundingTree::Overlap(contacts, empty, {}, Matrix3d::Identity(), stick, {}, Matrix3d::Identity());
  EXPECT_EQ(contacts.count, 0);
  EXPECT_TRUE(Search(stick, empty).empty());
  EXPECT_TRUE(Search(grid, grid).empty());    // triangles never meet triangles
  EXPECT_TRUE(Search(stick, stick).empty());  // nor segments segments
  EXPECT_EQ(Search(grid, stick).size(), 1u);
  // A NaN in either tree's placement must end in no contacts. The second case puts it into A's
  // rotation, so both sides of the relative pose are covered.
  EXPECT_TRUE(Search(grid, stick, {nan, 0, 0}).empty());
  Matrix3d broken = Matrix3d::Identity();
  broken.m11 = nan;
  EXPECT_TRUE(Search(grid, stick, {}, Matrix3d::Identity(), {}, broken).empty());
}

// With the shift, B's segment runs from (0.625, 0.75, 2) to (0.625, 0.375, 0) and crosses the
// cube's top halfway, at y = 0.5625. It ends exactly on the bottom, which adds no contact. B's
// triangle moves to corners at (3.125, 3.25), (3.125, 4.25) and (4.125, 3.25), and A's segment at
// (3.5, 3.5) passes inside it.
TEST(BoundingTreeTest, SegmentsAndTrianglesOfBothTreesMeet) {
  // A holds the cube and a segment; B a triangle and a segment. A's segment
  // crosses B's triangle and B's segment enters the cube.
  Geometry first;
  first.AddCube();
  first.AddSegment({3.5, 3.5, 1}, {3.5, 3.5, -1});
  Geometry second;
  second.AddTriangle({3, 3, 0}, {3, 4, 0}, {4, 3, 0});
  second.AddSegment({0.5, 0.5, 2}, {0.5, 0.125, 0});
  const BoundingTree a = first.Build();
  const BoundingTree b = second.Build();
  const Vector3d shift{0.125, 0.25, 0};
  const std::vector<Contact> found = Search(a, b, shift);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].normal, Vector3d(0, 0, 1));
  ExpectNear(found[0].point, {0.625, 0.5625, 1}, 1e-15);
  ExpectNear(found[1].point, {3.5, 3.5, 0}, 1e-15);
  // With the trees swapped the shift goes to the last position argument, because B's tree is now
  // the first one.
  const std::vector<Contact> swapped = Search(b, a, {}, Matrix3d::Identity(), shift);
  ASSERT_EQ(swapped.size(), 2u);
  EXPECT_EQ(swapped[0].point, found[0].point);
  EXPECT_EQ(swapped[1].point, found[1].point);
}

}  // namespace
