#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/math/enginematrix.h"
#include "foundation/engine/scenerecords.h"
#include "mathexpect.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Clip coordinates (x, y, z, w) of a view-space point under a projection.
struct Clip {
  float x, y, z, w;
};
Clip Project(const Matrix4& m, const Vector3& p) {
  float c[4];
  for (int j = 0; j < 4; ++j) c[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
  return {c[0], c[1], c[2], c[3]};
}

TEST(ProjectionTest, PerspectiveFovLH) {
  Matrix4 m;
  Matrix4::PerspectiveFovLH(kPi / 2, 2.0f, 1.0f, 101.0f, m);
  const Matrix4 expected = {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}}};
  ExpectNear(m, expected, 1e-6f);

  // Depth 0 at the near plane and 1 at the far plane; the field-of-view edge
  // at y = z lands on y = 1.
  const Clip nearPoint = Project(m, {0, 0, 1});
  const Clip farPoint = Project(m, {0, 0, 101});
  EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-6f);
  EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-6f);
  const Clip edge = Project(m, {20, 10, 10});
  EXPECT_NEAR(edge.x / edge.w, 1.0f, 1e-6f);
  EXPECT_NEAR(edge.y / edge.w, 1.0f, 1e-6f);
}

TEST(ProjectionTest, PerspectiveOffCenterLH) {
  Matrix4 m;
  Matrix4::PerspectiveOffCenterLH(-1, 3, -2, 2, 1, 11, m);
  const Matrix4 expected = {{{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {-0.5f, 0, 1.1f, 1}, {0, 0, -1.1f, 0}}};
  ExpectNear(m, expected, 1e-6f);
  // The near-plane corners reach the corners of the clip square.
  const Clip topRight = Project(m, {3, 2, 1});
  const Clip bottomLeft = Project(m, {-1, -2, 1});
  EXPECT_NEAR(topRight.x / topRight.w, 1.0f, 1e-6f);
  EXPECT_NEAR(topRight.y / topRight.w, 1.0f, 1e-6f);
  EXPECT_NEAR(bottomLeft.x / bottomLeft.w, -1.0f, 1e-6f);
  EXPECT_NEAR(bottomLeft.y / bottomLeft.w, -1.0f, 1e-6f);
}

TEST(ProjectionTest, Orthographic) {
  Matrix4 m;
  Matrix4::OrthoLH(4, 2, 1, 5, m);
  ExpectNear(m, {{{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.25f, 0}, {0, 0, -0.25f, 1}}}, 1e-7f);

  View view;
  view.orthoSize = 10;
  view.nearDistance = 1;
  view.farDistance = 21;
  Matrix4::Ortho(view, m);
  ExpectNear(m, {{{0.1f, 0, 0, 0}, {0, 0.1f, 0, 0}, {0, 0, 0.05f, 0}, {0, 0, -0.05f, 1}}}, 1e-7f);
}

View CentredView() {
  View view;
  view.left = 0;
  view.top = 0;
  view.width = 640;
  view.height = 480;
  view.centreX = 320;
  view.centreY = 240;
  view.fovHorizontal = 2.0f;
  view.fovVertical = kPi / 2;
  view.nearDistance = 1;
  view.farDistance = 101;
  return view;
}

TEST(ProjectionTest, ViewProjection) {
  struct Case {
    const char* name;
    View view;
    Matrix4 expected;
  };
  View fromFov = CentredView();
  fromFov.flags = View::kAspectFromFieldOfView;
  View odd = CentredView();
  odd.left = 10;
  odd.width = 641;
  odd.centreX = 330;  // 10 + 641 / 2 with integer halving
  View offCentre = CentredView();
  offCentre.centreX = 300;
  View mirrored = CentredView();
  mirrored.flags = View::kMirrored;
  View deep = CentredView();
  deep.flags = View::kDepthAdjust;
  const float aspect = 640.0f / 480.0f;
  const float fovAspect = std::tan(1.0f) / std::tan(kPi / 4);
  const Case cases[] = {
      {"centred", CentredView(), {{{1 / aspect, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}}}},
      {"aspect from the fields of view",
       fromFov,
       {{{1 / fovAspect, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}}}},
      {"odd width", odd, {{{480.0f / 641, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}}}},
      // Off centre: the viewport's pixel bounds 0..640 and 0..480 as the
      // near-plane extents.
      {"off centre",
       offCentre,
       {{{2.0f / 640, 0, 0, 0}, {0, 2.0f / 480, 0, 0}, {-1, -1, 1.01f, 1}, {0, 0, -1.01f, 0}}}},
      {"mirrored", mirrored, {{{-1 / aspect, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}}}},
      {"depth adjusted", deep, {{{1 / aspect, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.999f, 1}, {0, 0, -0.999f, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix4 m;
    c.view.BuildProjection(m);
    ExpectNear(m, c.expected, 1e-6f);
  }

  // The depth adjustment pushes the far plane out: depth stays below 1 far
  // beyond the far distance.
  Matrix4 m;
  deep.BuildProjection(m);
  const Clip far = Project(m, {0, 0, 1e6f});
  EXPECT_LT(far.z / far.w, 1.0f);
  const Clip nearPoint = Project(m, {0, 0, 1});
  EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-6f);
}

TEST(PlaneMatrixTest, ReflectAboutAPlane) {
  Matrix4 r;
  // y = 2, given unnormalised.
  Matrix4::Reflection({0, 2, 0, -4}, r);
  Vector3 out;
  Matrix4::TransformPoint({1, 5, 3}, out, r);
  ExpectNear(out, {1, -1, 3}, 1e-6f);

  // x + y = 0 through the origin swaps and negates x and y.
  Matrix4::Reflection({1, 1, 0, 0}, r);
  Matrix4::TransformPoint({3, 1, 7}, out, r);
  ExpectNear(out, {-1, -3, 7}, 1e-6f);

  // A plane without a normal reflects nothing.
  Matrix4::Reflection({0, 0, 0, 3}, r);
  EXPECT_EQ(r, Matrix4::Identity());

  // Reflect starts from M, or from E's matrix without one.
  EngineMatrix e;
  e.m.m[3][0] = 10;  // translate x by 10 first
  Matrix4 other = Matrix4::Identity();
  other.m[3][1] = 1;  // translate y by 1 first
  Matrix4 fromE, fromM;
  Matrix4::Reflect(e, {0, 1, 0, -2}, nullptr, fromE);
  Matrix4::Reflect(e, {0, 1, 0, -2}, &other, fromM);
  Matrix4::TransformPoint({0, 0, 0}, out, fromE);
  ExpectNear(out, {10, 4, 0}, 1e-6f);
  Matrix4::TransformPoint({0, 0, 0}, out, fromM);
  ExpectNear(out, {0, 3, 0}, 1e-6f);
}

TEST(PlaneMatrixTest, TransformPlaneIsTheRowVectorProduct) {
  Matrix4 m;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m.m[i][j] = static_cast<float>(i * 4 + j);
  }
  Plane out;
  Matrix4::TransformPlane(out, {1, 0, 2, -1}, m);
  // Row 0 + 2 row 2 - row 3.
  EXPECT_EQ(out, (Plane{0 + 16 - 12, 1 + 18 - 13, 2 + 20 - 14, 3 + 22 - 15}));

  // Moving the plane y = 0 up by 3: pass the inverse transpose of the move.
  Matrix4 inverseTranspose = Matrix4::Identity();
  inverseTranspose.m[1][3] = -3;
  Plane moved;
  Matrix4::TransformPlane(moved, {0, 1, 0, 0}, inverseTranspose);
  EXPECT_EQ(moved, (Plane{0, 1, 0, -3}));
}

}  // namespace
