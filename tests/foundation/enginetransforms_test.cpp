/*
 * Checks the matrix and rotation code from the outside: angles and position become a matrix, the
 * matrix is read back as angles, inverted, scaled and multiplied, and the identity flag has to
 * keep pace. Matrices act on row vectors, so the translation sits in row 3 and in a product the
 * left factor applies first. The tests build a Transform with Frame, take it apart with Block and
 * Translation, and compare it with AnglesMatrix or multiply it with its supposed inverse. Exact
 * comparison means that both sides must come from the same arithmetic; a tolerance appears where
 * rounding may differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/math/enginematrix.h"
#include "foundation/math/keyquaternion.h"
#include "foundation/base/precisionguard.h"
#include "foundation/engine/rendercontext.h"
#include "foundation/math/transform.h"
#include "mathexpect.h"

namespace {

// Keeps rows and columns 0 to 2, so the translation row and the fourth column take no part in
// comparisons of rotations.
Matrix3 Block(const Matrix4& m) {
  Matrix3 block;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) block.m[i][j] = m.m[i][j];
  }
  return block;
}

Vector3 Translation(const Matrix4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

// The mode is a plain field while the setters build the matrix, so it has to be assigned before
// them; otherwise the matrix would be laid out for the default mode.
Transform Frame(std::int32_t mode, const Vector3& angles, const Vector3& position) {
  Transform t;
  t.mode = mode;
  t.SetAngles(angles.x, angles.y, angles.z);
  t.SetPosition(position.x, position.y, position.z);
  return t;
}

TEST(TransformTest, ObjectFrameMapsBodyToWorld) {
  const Vector3 angles{0.3f, -1.2f, 2.0f}, position{10, -2, 35};
  const Transform t = Frame(Transform::kObjectFrame, angles, position);
  EXPECT_EQ(t.flags & Transform::kIdentity, 0u);
  // With row vectors the rotation appears transposed: a row times the transposed block equals
  // AnglesMatrix times the same vector as a column, which the mapped point below confirms.
  ExpectNear(Block(t.m), AnglesMatrix(angles).Transposed(), 0.0f);
  EXPECT_EQ(Translation(t.m), position);
  EXPECT_EQ(t.m.m[3][3], 1.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.m.m[i][3], 0.0f);

  const Vector3 body{1, 2, 3};
  Vector3 world;
  Matrix4::TransformPoint(body, world, t.m);
  ExpectNear(world, Times(AnglesMatrix(angles), body) + position, 1e-5f);
}

TEST(TransformTest, ViewFrameIsTheInverseOfTheCameraFrame) {
  // A view with angles a stores the negated camera position; its matrix maps
  // world to view coordinates, undoing the object frame with the angles -a at
  // the camera.
  const Vector3 angles{-0.2f, 2.5f, 0.1f}, camera{100, 5, -40};
  const Transform object = Frame(Transform::kObjectFrame, -angles, camera);
  const Transform view = Frame(Transform::kViewFrame, angles, -camera);
  ExpectNear(Block(view.m), AnglesMatrix(-angles), 0.0f);
  Matrix4 product;
  // The left factor applies first, so a point goes from body to world through the object frame and
  // then into the view, where it must arrive unchanged.
  Matrix4::Multiply(object.m, view.m, product);
  ExpectNear(product, Matrix4::Identity(), 2e-5f);

  Vector3 origin;
  // The camera's own position must land on the view origin, which ties the sign of the stored
  // position to the block it is multiplied by.
  Matrix4::TransformPoint(camera, origin, view.m);
  ExpectNear(origin, {}, 2e-5f);

  // The translation follows the block whichever is set first.
  Transform other;
  other.mode = Transform::kViewFrame;
  other.SetPosition(-camera.x, -camera.y, -camera.z);
  other.SetAngles(angles.x, angles.y, angles.z);
  // A view's translation is the position turned by the block, so SetAngles has to compute it
  // again. A translation left over from the earlier block would differ here.
  EXPECT_EQ(other.m, view.m);

  // Read back from the matrix, a view's angles come out negated.
  float pitch, yaw, roll;
  view.GetEuler(&pitch, &yaw, &roll);
  ExpectNear({pitch, yaw, roll}, -angles, 2e-6f);
}

TEST(TransformTest, AnglesAreKeptWithinOneTurn) {
  Transform t;
  t.SetAngles(7.0f, -7.0f, 1.0f);
  float x, y, z;
  t.GetAngles(&x, &y, &z);
  // Whole turns are taken off towards zero and the sign stays: 7.0 becomes about 0.717 and -7.0
  // about -0.717, not 5.566. An angle already within one turn, such as 1.0, comes back exactly.
  EXPECT_NEAR(x, 7.0 - 2 * std::numbers::pi, 1e-6);
  EXPECT_NEAR(y, -(7.0 - 2 * std::numbers::pi), 1e-6);
  EXPECT_EQ(z, 1.0f);
  ExpectNear(Block(t.m), AnglesMatrix({7.0f, -7.0f, 1.0f}).Transposed(), 2e-6f);
}

TEST(TransformTest, OutputsAreOptional) {
  const Transform t = Frame(Transform::kObjectFrame, {0.1f, 0.2f, 0.3f}, {4, 5, 6});
  float y = 0, z = 0;
  // Each output pointer may be null on its own, and the remaining outputs are still filled.
  t.GetPosition(nullptr, &y, nullptr);
  EXPECT_EQ(y, 5.0f);
  t.GetAngles(nullptr, nullptr, &z);
  EXPECT_EQ(z, 0.3f);
  t.GetEuler(nullptr, nullptr, nullptr);
}

// At m12 = 1 or -1 the pitch is a quarter turn, and yaw and roll turn about the same axis, so they
// can't be told apart. GetEuler then gives the whole turn to yaw and sets roll to zero. The first
// case gives pitch -1.571 and yaw atan2(0.6, 0.8) = 0.644; the second gives pitch 1.571 and yaw
// atan2(-0.8, -0.6) = -2.214.
TEST(TransformTest, GetEulerAtThePoles) {
  struct Case {
    float m12;
    float m20, m00;
  };
  const Case cases[] = {{1.0f, -0.6f, 0.8f}, {-1.0f, 0.8f, -0.6f}};
  for (const Case& c : cases) {
    Transform t;
    t.m.m[1][2] = c.m12;
    t.m.m[2][0] = c.m20;
    t.m.m[0][0] = c.m00;
    t.m.m[1][0] = 0.5f;  // would make a roll off the poles
    // The value 9 is none of the expected results, so an output left unwritten shows up.
    float pitch = 9, yaw = 9, roll = 9;
    t.GetEuler(&pitch, &yaw, &roll);
    EXPECT_NEAR(pitch, -std::asin(c.m12), 1e-7f);
    EXPECT_EQ(yaw, std::atan2(-c.m20, c.m00));
    EXPECT_EQ(roll, 0.0f);
  }
}

TEST(TransformTest, ScaleIsAppliedOnceWhenPending) {
  Transform t = Frame(Transform::kObjectFrame, {0.4f, 0.5f, 0.6f}, {1, 2, 3});
  const Transform before = t;
  t.ApplyScale();  // nothing pending
  EXPECT_EQ(t.m, before.m);
  EXPECT_EQ(t.flags, before.flags);

  // The flag is raised by hand to show that ApplyScale clears it, since a scaled matrix is no
  // longer the identity.
  t.flags |= Transform::kIdentity;
  t.SetScale(2, 3, 4);
  EXPECT_NE(t.flags & Transform::kScalePending, 0u);
  t.ApplyScale();
  EXPECT_EQ(t.flags & (Transform::kIdentity | Transform::kScalePending), 0u);
  const float scale[] = {2, 3, 4};
  for (int i = 0; i < 3; ++i) {
    // Row i is the image of body axis i, so scaling whole rows stretches the object along its own
    // axes before it is turned. The translation row stays as it was.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(t.m.m[i][j], before.m.m[i][j] * scale[i]);
  }
  EXPECT_EQ(Translation(t.m), Translation(before.m));

  const Matrix4 scaled = t.m;
  // The first call cleared the pending flag, so this one must change nothing; scaling again would
  // give factors of 4, 9 and 16.
  t.ApplyScale();
  EXPECT_EQ(t.m, scaled);
}

TEST(EngineMatrixTest, IdentityFlagFollowsTheOperations) {
  EngineMatrix e;
  e.flags = 0;
  // A stray element and cleared flags make sure that SetIdentity writes both the matrix and the
  // flag.
  e.m.m[2][1] = 5;
  Matrix4::SetIdentity(e);
  EXPECT_EQ(e.m, Matrix4::Identity());
  EXPECT_EQ(e.flags, EngineMatrix::kIdentity);

  const Transform t = Frame(Transform::kObjectFrame, {0.1f, 0.2f, 0.3f}, {1, 2, 3});
  Matrix4::MultiplyInPlace(e, t.m);
  EXPECT_EQ(e.flags & EngineMatrix::kIdentity, 0u);
  // Starting from the identity, the product must be t.m to the last bit. The second call starts
  // from a matrix without the flag and has to give the full product.
  EXPECT_EQ(e.m, t.m);
  Matrix4 expected;
  Matrix4::Multiply(t.m, t.m, expected);
  Matrix4::MultiplyInPlace(e, t.m);
  EXPECT_EQ(e.m, expected);

  Matrix4 transposed;
  Matrix4::Transpose(e, transposed);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(transposed.m[i][j], e.m.m[j][i]);
  }
}

TEST(EngineMatrixTest, FromTransformInvertsAnyRotationFrame) {
  const Transform t = Frame(Transform::kObjectFrame, {0.3f, -1.2f, 2.0f}, {10, -20, 30});
  EngineMatrix e;
  // A flag bit set beforehand has to survive, because FromTransform fills in the matrix and leaves
  // the flags alone.
  e.flags = 0x40;
  Matrix4::FromTransform(e, t);
  EXPECT_EQ(e.flags, 0x40u);
  Matrix4 product;
  Matrix4::Multiply(t.m, e.m, product);
  ExpectNear(product, Matrix4::Identity(), 1e-5f);
}

TEST(EngineMatrixTest, TransposedFrameNegatesTheTranslationTimesTheBlock) {
  // For a symmetric block (a half turn) it is the inverse as well.
  EngineMatrix halfTurn;
  const Matrix3 half = {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}};  // a half turn about (0, 1, 1)
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) halfTurn.m.m[i][j] = half.m[i][j];
  }
  halfTurn.m.m[3][0] = 4;
  halfTurn.m.m[3][1] = -5;
  halfTurn.m.m[3][2] = 6;
  Matrix4 inverse;
  // The translation (4, -5, 6) times the block is (-4, 6, -5), so the result stores (4, -6, 5).
  // Because the block is symmetric, this cancels the original translation exactly.
  Matrix4::TransposedFrame(halfTurn, inverse);
  Matrix4 product;
  Matrix4::Multiply(halfTurn.m, inverse, product);
  ExpectNear(product, Matrix4::Identity(), 0.0f);

  // In general: block transposed, translation -(t R).
  const Transform t = Frame(Transform::kObjectFrame, {0.3f, -1.2f, 2.0f}, {10, -20, 30});
  EngineMatrix e;
  e.m = t.m;
  Matrix4 out;
  Matrix4::TransposedFrame(e, out);
  ExpectNear(Block(out), Block(t.m).Transposed(), 0.0f);
  Vector3 tr;
  // TransformNormal uses the block without the translation, which gives t R. A true inverse would
  // need t times the transposed block, so for a general rotation the result is not the inverse.
  Matrix4::TransformNormal(Translation(t.m), tr, t.m);
  ExpectNear(Translation(out), -tr, 1e-5f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out.m[i][3], 0.0f);
  EXPECT_EQ(out.m[3][3], 1.0f);
}

TEST(KeyQuaternionTest, SharesTheRulesOfQuaternion) {
  const Quaternion q{0.8f, 0.2f, -0.4f, 0.4f};
  const KeyQuaternion k{q.x, q.y, q.z, q.w};
  float rows[3][4];
  k.ToMatrix(rows);
  Matrix3 expected;
  q.ToMatrix(expected);
  for (int i = 0; i < 3; ++i) {
    // The two quaternion types must agree bit for bit, for the matrix as well as for Slerp below,
    // so a change to the arithmetic of one has to be made in the other.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(rows[i][j], expected.m[i][j]);
    EXPECT_EQ(rows[i][3], 0.0f);
  }

  const Quaternion p{0.6f, -0.48f, 0.0f, 0.64f};
  const KeyQuaternion kp{p.x, p.y, p.z, p.w};
  for (float t : {0.0f, 0.3f, 1.0f}) {
    Quaternion blend;
    blend.Slerp(q, p, t);
    KeyQuaternion keyBlend;
    KeyQuaternion::Slerp(keyBlend, k, kp, t);
    EXPECT_EQ(keyBlend, (KeyQuaternion{blend.x, blend.y, blend.z, blend.w}));
  }

  // The negated quaternion stands for the same rotation. Slerp must take the short way and stay at
  // k for each t, even at 1, where it returns k and not the second input. The output is also that
  // second input, so it has to be read before it is overwritten.
  const KeyQuaternion minusK{-k.x, -k.y, -k.z, -k.w};
  for (float t : {0.0f, 0.5f, 1.0f}) {
    KeyQuaternion out = minusK;
    KeyQuaternion::Slerp(out, k, out, t);
    EXPECT_NEAR(out.x, k.x, 1e-6f);
    EXPECT_NEAR(out.y, k.y, 1e-6f);
    EXPECT_NEAR(out.z, k.z, 1e-6f);
    EXPECT_NEAR(out.w, k.w, 1e-6f);
  }
}

TEST(RenderContextTest, StartsWithItsFixedMatrices) {
  const RenderContext context;
  EXPECT_EQ(context.matrix.flags, EngineMatrix::kIdentity);
  EXPECT_EQ(context.matrix.m, Matrix4::Identity());
  EXPECT_EQ(context.textureProjection.flags, 1u);
  // A row (x, y, z, 1) becomes (0.5x, -0.5y, 1, 1): both axes are halved, y is flipped and the
  // depth is replaced by a constant.
  const Matrix4 expected = {{{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 1}}};
  EXPECT_EQ(context.textureProjection.m, expected);
  EXPECT_EQ(context.savedPrecision, Fpu::kPrecision53);

  // Doubles already carry 53 bits here: the switch reports no change.
  const PrecisionGuard guard;
  EXPECT_EQ(Fpu::SetPrecision(Fpu::kPrecision53), Fpu::kPrecision53);
  Fpu::SetPrecisionMode(context, 1);
  Fpu::SetPrecisionMode(context, 2);
  EXPECT_EQ(Fpu::Precision(), Fpu::kPrecision53);
}

}  // namespace
