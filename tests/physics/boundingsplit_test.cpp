/*
 * Checks the pieces a bounding tree is built from: spheres around two or three points, the choice
 * of where to cut a sorted run of pieces, and the projection of a piece onto an axis. The split
 * tests fill SplitItems with an extent, a sort key and a piece, then let SplitCandidate price a
 * cut or choose one. The resulting lists run through the pieces' own next links, so the pieces
 * have to stay in place while a list is read. Segments and ListOf make the input for Choose and
 * turn its linked output into plain vectors.
 */
#include <gtest/gtest.h>

#include "physicsexpect.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "physics/boundingpiece.h"
#include "physics/boundingsphere.h"
#include "physics/splitcandidate.h"

namespace {

// The radius must exceed 1 strictly, so that Contains still holds both end points after rounding.
// The upper bound of 1e-15 leaves room for a few units in the last place and no more.
TEST(BoundingSphereTest, TwoPointsGiveTheMidpointAndAHairMoreThanHalfTheDistance) {
  const BoundingSphere s = BoundingSphere::FromTwoPoints({0, 0, 0}, {2, 0, 0});
  EXPECT_EQ(s.centre, Vector3d(1, 0, 0));
  EXPECT_GT(s.radius, 1.0);
  EXPECT_LT(s.radius, 1.0 + 1e-15);
  EXPECT_TRUE(s.Contains({0, 0, 0}));
  EXPECT_TRUE(s.Contains({2, 0, 0}));
  EXPECT_FALSE(s.Contains({2.001, 0, 0}));
}

// The triangle has its right angle at the origin, so the centre is the middle of the side from (2,
// 0, 0) to (0, 2, 0), and the radius is half that side, sqrt(2).
TEST(BoundingSphereTest, ThreePointsGiveTheCircumscribedSphere) {
  const BoundingSphere s = BoundingSphere::FromThreePoints({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  ExpectNear(s.centre, {1, 1, 0}, 1e-15);
  EXPECT_GT(s.radius, std::sqrt(2.0));
  EXPECT_LT(s.radius, std::sqrt(2.0) + 1e-14);
}

// A triangle without area has no circumscribed sphere. In the first row a and b coincide and the
// points 2 apart give radius 1; in the second, c lies between a and b, so the sphere on a-b holds
// it too. Three equal points leave a radius of practically zero around that point.
TEST(BoundingSphereTest, DegenerateTrianglesFallBackToAnEdge) {
  struct Case {
    const char* what;
    Vector3d a, b, c;
    Vector3d centre;
    double radius;
  };
  const Case cases[] = {
      {"a equals b: the sphere on a-c", {1, 1, 1}, {1, 1, 1}, {3, 1, 1}, {2, 1, 1}, 1.0},
      {"collinear: the sphere on a-b", {0, 0, 0}, {4, 0, 0}, {1, 0, 0}, {2, 0, 0}, 2.0},
      {"all three equal", {5, -2, 0.5}, {5, -2, 0.5}, {5, -2, 0.5}, {5, -2, 0.5}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BoundingSphere s = BoundingSphere::FromThreePoints(c.a, c.b, c.c);
    EXPECT_EQ(s.centre, c.centre);
    EXPECT_NEAR(s.radius, c.radius, 1e-15);
  }
}

// The comparison has no tolerance: the radius itself must cover the rounding of the centre. The
// second triangle is far from the origin, where that rounding is coarser, and the third is
// equilateral with its height rounded to a double.
TEST(BoundingSphereTest, ThreePointSpheresHoldTheirCorners) {
  const std::array<std::array<Vector3d, 3>, 4> triangles{{
      {{{0.1, 0.2, 0.3}, {1.7, -0.4, 2.2}, {-0.9, 1.3, 0.8}}},
      {{{1000.25, -2000.5, 12.0}, {1001.0, -2000.0, 12.5}, {1000.5, -1999.0, 11.0}}},
      {{{0, 0, 0}, {1, 0, 0}, {0.5, 0.8660254037844386, 0}}},
      {{{-3, 7, 1e-3}, {-2.5, 7.2, -1e-3}, {-2.9, 6.1, 0.4}}},
  }};
  for (const auto& t : triangles) {
    const BoundingSphere s = BoundingSphere::FromThreePoints(t[0], t[1], t[2]);
    for (const Vector3d& p : t) EXPECT_LE((p - s.centre).Length(), s.radius);
  }
}

// NaN has to have a fixed place, because plain < and > are both false for it and a sort would then
// get contradictory answers. Two NaN keys compare equal, as do the two zeros.
TEST(SplitCandidateTest, CompareSortKeyOrdersAscendingWithNaNLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a, b;
    int expected;
  };
  const Case cases[] = {{1, 2, -1}, {2, 1, 1}, {-0.0, 0.0, 0}, {3, 3, 0}, {nan, 1e308, 1}, {-1e308, nan, -1}, {nan, nan, 0}};
  for (const Case& c : cases) {
    SplitItem a, b;
    a.key = c.a;
    b.key = c.b;
    EXPECT_EQ(CompareSortKey(a, b), c.expected) << c.a << " " << c.b;
  }
}

// The expected cost is 1 plus the share of items that lie on the right but start below the largest
// max on the left. With one item on the left that max is 1, and of the starts 0.5, 1.5 and 2.5 one
// is below it, which gives 1 + 1/4. A total of zero costs 2, worse than the other rows.
TEST(SplitCandidateTest, EvaluateCountsRightItemsStartingBelowTheLeftSide) {
  // (min, max) of four items in key order.
  const std::vector<SplitItem> items{{0, 1, 0.5}, {0.5, 2, 1.2}, {1.5, 3, 2.2}, {2.5, 4, 3.2}};
  struct Case {
    std::int32_t left;
    std::int32_t total;
    double cost;
  };
  const Case cases[] = {
      {0, 4, 1.0},         // nothing on the left: nothing starts below it
      {1, 4, 1.0 + 1 / 4.0},  // item 1 starts at 0.5 < 1
      {2, 4, 1.0 + 1 / 4.0},  // item 2 starts at 1.5 < 2; item 3 does not
      {4, 4, 1.0},
      {0, 0, 2.0},
      {2, 9, 1.0 + 1 / 4.0},  // the total is clamped to the items
  };
  for (const Case& c : cases) {
    SplitCandidate candidate;
    candidate.Evaluate(items, c.left, c.total, false);
    EXPECT_DOUBLE_EQ(candidate.cost, c.cost) << c.left << " of " << c.total;
    EXPECT_EQ(candidate.left, nullptr);
  }
}

// The extents [0, 1], [2, 3] and so on never overlap, hence the cost of exactly 1. Each list comes
// out as if its items had been pushed onto the front one by one: the item with the highest key is
// the head, and the lowest one ends the list with a null link.
TEST(SplitCandidateTest, EvaluateBuildsBothListsInReverseOrder) {
  std::array<BoundingPiece, 5> pieces{};
  std::vector<SplitItem> items;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const double x = static_cast<double>(2 * i);
    items.push_back({x, x + 1, x + 0.5, &pieces[i]});
  }
  SplitCandidate candidate;
  candidate.Evaluate(items, 2, 5, true);
  EXPECT_EQ(candidate.cost, 1.0);
  ASSERT_EQ(candidate.leftCount, 2);
  ASSERT_EQ(candidate.rightCount, 3);
  EXPECT_EQ(candidate.left, &pieces[1]);
  EXPECT_EQ(candidate.left->next, &pieces[0]);
  EXPECT_EQ(pieces[0].next, nullptr);
  EXPECT_EQ(candidate.right, &pieces[4]);
  EXPECT_EQ(pieces[4].next, &pieces[3]);
  EXPECT_EQ(pieces[3].next, &pieces[2]);
  EXPECT_EQ(pieces[2].next, nullptr);
}

// Segments along x, each (from, to) with its sphere centre at `key`.
struct SegmentSpec {
  double from, to, key;
};

// The pieces come back unlinked. Linking has to wait until the vector is complete, since push_back
// may move the pieces and leave next pointers dangling.
std::vector<BoundingPiece> Segments(const std::vector<SegmentSpec>& specs) {
  std::vector<BoundingPiece> pieces;
  for (const SegmentSpec& s : specs) {
    BoundingPiece piece = BoundingPiece::Segment({s.from, 0, 0}, {s.to, 0, 0});
    // The sphere is set by hand so that the key can differ from the segment's middle. The segment
    // from 4 to 20 has its key at 4.5 instead of 12: it sorts third of five and still reaches past
    // the pieces after it.
    piece.sphere = {{s.key, 0, 0}, std::fabs(s.to - s.from) / 2};
    pieces.push_back(piece);
  }
  return pieces;
}

std::vector<const BoundingPiece*> ListOf(const BoundingPiece* first) {
  std::vector<const BoundingPiece*> list;
  for (; first != nullptr; first = first->next) list.push_back(first);
  return list;
}

// With five pieces the middle one may go to either side. In the last case, three on the left would
// reach to 20, and the two on the right start at 5 and 7, so that cut costs 1 + 2/5. Two on the
// left reach to 3, below the starts 4, 5 and 7, and cost 1, so the piece from 4 to 20 goes right.
TEST(SplitCandidateTest, ChooseCutsTheSortedPiecesInTheMiddle) {
  struct Case {
    const char* what;
    std::vector<SegmentSpec> segments;  // listed out of key order
    std::vector<int> left;              // indices, in the left list's order
    std::vector<int> right;
  };
  const std::vector<Case> cases = {
      {"four: two and two", {{6, 7, 6.5}, {0, 1, 0.5}, {4, 5, 4.5}, {2, 3, 2.5}}, {3, 1}, {0, 2}},
      {"five apart: equal costs put the middle one on the left",
       {{8, 9, 8.5}, {0, 1, 0.5}, {4, 5, 4.5}, {2, 3, 2.5}, {6, 7, 6.5}},
       {2, 3, 1},
       {0, 4}},
      {"five: a middle piece reaching over the right side goes right",
       {{0, 1, 0.5}, {2, 3, 2.5}, {4, 20, 4.5}, {5, 6, 5.5}, {7, 8, 7.5}},
       {1, 0},
       {4, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BoundingPiece> pieces = Segments(c.segments);
    std::vector<SplitItem> items(pieces.size());
    SplitCandidate candidate;
    candidate.Choose(BoundingPiece::Link(pieces), items, {1, 0, 0}, true);
    std::vector<const BoundingPiece*> left, right;
    for (int i : c.left) left.push_back(&pieces[static_cast<std::size_t>(i)]);
    for (int i : c.right) right.push_back(&pieces[static_cast<std::size_t>(i)]);
    EXPECT_EQ(ListOf(candidate.left), left);
    EXPECT_EQ(ListOf(candidate.right), right);
    EXPECT_EQ(candidate.leftCount, static_cast<std::int32_t>(left.size()));
    EXPECT_EQ(candidate.rightCount, static_cast<std::int32_t>(right.size()));
  }
}

// A caller that asks for the cost alone can go on using its list. Had the links been rewritten
// here, the walk from the first piece would no longer count five.
TEST(SplitCandidateTest, ChooseWithoutListsLeavesTheLinksAlone) {
  std::vector<BoundingPiece> pieces = Segments({{0, 1, 0.5}, {2, 3, 2.5}, {4, 20, 4.5}, {5, 6, 5.5}, {7, 8, 7.5}});
  BoundingPiece* first = BoundingPiece::Link(pieces);
  std::vector<SplitItem> items(pieces.size());
  SplitCandidate candidate;
  candidate.Choose(first, items, {1, 0, 0}, false);
  EXPECT_EQ(candidate.cost, 1.0);  // two on the left: nothing on the right starts below 3
  EXPECT_EQ(candidate.left, nullptr);
  EXPECT_EQ(ListOf(first).size(), pieces.size());
}

// The item span is the working space and sets the limit: with four pieces and three items, one
// piece ends up in neither list and nothing reports it.
TEST(SplitCandidateTest, ChooseTakesNoMorePiecesThanTheItemsHold) {
  std::vector<BoundingPiece> pieces = Segments({{0, 1, 0.5}, {2, 3, 2.5}, {4, 5, 4.5}, {6, 7, 6.5}});
  std::vector<SplitItem> items(3);
  SplitCandidate candidate;
  candidate.Choose(BoundingPiece::Link(pieces), items, {1, 0, 0}, true);
  EXPECT_EQ(candidate.leftCount + candidate.rightCount, 3);
  EXPECT_EQ(ListOf(candidate.left).size() + ListOf(candidate.right).size(), 3u);
}

// The key comes from the sphere's centre and not from the extent, so the centres are set to values
// the corners would not give. Along z the corners lie at 3, 5 and 0, hence 0 to 5. Projecting the
// segment onto -x turns its ends 3 and -2 into -3 and 2, so the end that gives the minimum changes
// with the axis.
TEST(BoundingPieceTest, ProjectGivesTheExtentAndTheSphereKey) {
  const Vector3d a{1, 2, 3}, b{-1, 0, 5}, c{4, -2, 0};
  BoundingPiece triangle = BoundingPiece::Triangle(a, b, c);
  triangle.sphere.centre = {0.5, 0.5, 0.5};
  double min = 0, key = 0, max = 0;
  triangle.Project({0, 0, 1}, min, key, max);
  EXPECT_EQ(min, 0.0);
  EXPECT_EQ(key, 0.5);
  EXPECT_EQ(max, 5.0);

  BoundingPiece segment = BoundingPiece::Segment({3, 0, 0}, {-2, 0, 0});
  segment.sphere.centre = {0.5, 0, 0};
  segment.Project({-1, 0, 0}, min, key, max);
  EXPECT_EQ(min, -3.0);
  EXPECT_EQ(key, -0.5);
  EXPECT_EQ(max, 2.0);
}

}  // namespace
