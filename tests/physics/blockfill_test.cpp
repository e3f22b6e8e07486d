#include "physics/blockfill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "physics/rigidbody.h"

namespace {

constexpr int kUnknowns = 16;

// A dense n x n matrix with its row table.
struct Dense {
  Dense() : values(kUnknowns * kUnknowns, 0.0), rows(kUnknowns) {
    for (int r = 0; r < kUnknowns; ++r) rows[r] = values.data() + r * kUnknowns;
  }
  std::vector<double> values;
  std::vector<double*> rows;
};

// The first unknowns of the body's attachments: joints, hinge, bars.
struct Unknowns {
  std::int32_t joint0, joint1, hinge, bar0, bar1, bar2;
};
// Out of order, so that rows and unknowns do not run together; and in the
// order of a model's bodies, where the entries of one row's products with
// the later rows lie side by side in the upper triangle.
constexpr Unknowns kScattered{9, 0, 14, 5, 3, 12};
constexpr Unknowns kInOrder{9, 0, 3, 5, 6, 7};

// A spinning, tilted body with every kind of attachment on both sides.
RigidBody MakeBody(const Unknowns& unknowns = kScattered) {
  RigidBody body;
  EXPECT_TRUE(body.Init("upright", 15.0, {0.3, 0.25, 0.35}));
  body.SetOrientation({0.3, -0.7, 1.1});
  body.jointAttachmentCount = 2;
  body.hingeAttachmentCount = 1;
  body.barAttachmentCount = 3;
  body.AllocateAttachments();
  JointAttachment* j0 = body.AddJointAttachment(body.position + Vector3d{0.2, -0.1, 0.05}, unknowns.joint0, 1);
  JointAttachment* j1 = body.AddJointAttachment(body.position + Vector3d{-0.3, 0.15, 0.4}, unknowns.joint1, 0);
  HingeAttachment* h = body.AddHingeAttachment({0.1, 0.9, -0.2}, unknowns.hinge, 0, nullptr);
  const double restLength = 0.4;
  BarAttachment* b0 = body.AddBarAttachment(body.position + Vector3d{0.1, 0.2, -0.3}, unknowns.bar0, 1, restLength);
  BarAttachment* b1 = body.AddBarAttachment(body.position + Vector3d{-0.2, -0.25, 0.1}, unknowns.bar1, 0, restLength);
  BarAttachment* b2 = body.AddBarAttachment(body.position + Vector3d{0.3, 0.05, 0.2}, unknowns.bar2, 1, restLength);
  EXPECT_TRUE(j0 && j1 && h && b0 && b1 && b2);
  j0->worldLeverArm = {0.2, -0.1, 0.05};
  j1->worldLeverArm = {-0.3, 0.15, 0.4};
  h->worldCrossAxis1 = Vector3d{0.6, 0.0, 0.8};
  h->worldCrossAxis2 = Vector3d{0.0, 1.0, 0.0};
  b0->worldLeverArm = {0.1, 0.2, -0.3};
  b0->worldDirection = Vector3d{0.48, 0.6, -0.64};
  b1->worldLeverArm = {-0.2, -0.25, 0.1};
  b1->worldDirection = Vector3d{-0.36, 0.48, 0.8};
  b2->worldLeverArm = {0.3, 0.05, 0.2};
  b2->worldDirection = Vector3d{0.0, -0.6, 0.8};
  return body;
}

struct PlainRow {
  Vector3d g;
  Vector3d h;
  std::int32_t unknown;
};

// The body's rows in the order joints, hinges, bars, signed by side.
std::vector<PlainRow> PlainRows(const RigidBody& body) {
  std::vector<PlainRow> rows;
  auto add = [&](Vector3d g, Vector3d h, std::int32_t unknown, std::uint8_t side) {
    const double sign = side != 0 ? 1.0 : -1.0;
    g *= sign;
    h *= sign;
    rows.push_back({g, h, unknown});
  };
  for (const JointAttachment& a : body.jointAttachments) {
    const Vector3d& r = a.worldLeverArm;
    add({1, 0, 0}, {0, r.z, -r.y}, a.firstUnknown, a.side);
    add({0, 1, 0}, {-r.z, 0, r.x}, a.firstUnknown + 1, a.side);
    add({0, 0, 1}, {r.y, -r.x, 0}, a.firstUnknown + 2, a.side);
  }
  for (const HingeAttachment& a : body.hingeAttachments) {
    add({}, a.worldCrossAxis1, a.firstUnknown, a.side);
    add({}, a.worldCrossAxis2, a.firstUnknown + 1, a.side);
  }
  for (const BarAttachment& a : body.barAttachments) {
    add(a.worldDirection, Cross(a.worldLeverArm, a.worldDirection), a.firstUnknown, a.side);
  }
  return rows;
}

// The matrix the body's block must come to: for every pair of rows (i before
// j) the whole product (g_i / m) . g_j + (W h_i) . h_j, in the lower
// triangle or the upper one.
Dense Expected(const RigidBody& body, bool upper = false) {
  Dense expected;
  const std::vector<PlainRow> rows = PlainRows(body);
  for (std::size_t a = 0; a < rows.size(); ++a) {
    const Vector3d gm = body.inverseMass * rows[a].g;
    const Vector3d wh = body.worldInverseInertia.Transform(rows[a].h);
    for (std::size_t b = a; b < rows.size(); ++b) {
      const PlainRow& j = rows[b];
      const double value = (gm.x * j.g.x + gm.y * j.g.y + gm.z * j.g.z) + (wh.x * j.h.x + wh.y * j.h.y + wh.z * j.h.z);
      const std::int32_t high = std::max(rows[a].unknown, j.unknown);
      const std::int32_t low = std::min(rows[a].unknown, j.unknown);
      (upper ? expected.rows[low][high] : expected.rows[high][low]) += value;
    }
  }
  return expected;
}

void ExpectSameBits(const Dense& actual, const Dense& expected) {
  for (int r = 0; r < kUnknowns; ++r) {
    for (int c = 0; c < kUnknowns; ++c) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.rows[r][c]), std::bit_cast<std::uint64_t>(expected.rows[r][c]))
          << "entry (" << r << ", " << c << ")";
    }
  }
}

TEST(BlockFillTest, EveryEntryIsTheWholeProductBitForBit) {
  for (const bool upper : {false, true}) {
    for (const Unknowns& unknowns : {kScattered, kInOrder}) {
      SCOPED_TRACE(testing::Message() << (upper ? "upper" : "lower") << ", first bar at " << unknowns.bar0);
      const RigidBody body = MakeBody(unknowns);
      Dense matrix;
      BlockFill fill;
      fill.Fill(body, matrix.rows.data(), upper);
      ExpectSameBits(matrix, Expected(body, upper));
    }
  }
}

TEST(BlockFillTest, ANewMatrixOrANewAttachmentCountIsFilledInPlace) {
  RigidBody body = MakeBody();
  BlockFill fill;
  Dense first;
  fill.Fill(body, first.rows.data(), false);
  // Linked to other rows: the products go there, the first matrix keeps
  // what it had.
  Dense second;
  fill.Fill(body, second.rows.data(), false);
  ExpectSameBits(second, Expected(body));
  ExpectSameBits(first, Expected(body));
  // The same rows, now their upper triangle: placed again.
  std::fill(second.values.begin(), second.values.end(), 0.0);
  fill.Fill(body, second.rows.data(), true);
  ExpectSameBits(second, Expected(body, true));
  // One bar fewer in use: its products are no longer made.
  body.barAttachmentCount = 2;
  Dense fewer;
  fill.Fill(body, fewer.rows.data(), false);
  body.barAttachments.pop_back();
  ExpectSameBits(fewer, Expected(body));
}

}  // namespace
