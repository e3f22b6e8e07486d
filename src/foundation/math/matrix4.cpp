/*
 * Builds and applies 4x4 matrices for row vectors: a point multiplies from the left, the
 * translation sits in row 3, and Multiply(a, b) applies a first, then b. This is the transpose of
 * the column-vector convention of Matrix3, so elements cannot be copied across unchanged. Results
 * are worked out in temporaries before out is written, which MultiplyInPlace relies on.
 * SetIdentity and MultiplyInPlace also maintain the identity flag of EngineMatrix.
 */
#include "foundation/math/matrix4.h"

#include <cmath>

#include "foundation/math/enginematrix.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/math/transform.h"

// Takes w as 1 and neither computes nor divides by the resulting w, so it suits affine matrices,
// not perspective projections.
void Matrix4::TransformPoint(const Vector3& p, Vector3& out, const Matrix4& M) {
  const auto& m = M.m;
  out = {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
         p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
         p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
}

// Row 3 is left out because a direction is not moved by a translation.
void Matrix4::TransformNormal(const Vector3& v, Vector3& out, const Matrix4& M) {
  const auto& m = M.m;
  out = {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
         v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

void Matrix4::Multiply(const Matrix4& a, const Matrix4& b, Matrix4& out) {
  Matrix4 product;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      product.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    }
  }
  out = product;
}

void Matrix4::Transpose(const EngineMatrix& E, Matrix4& out) {
  Matrix4 transposed;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) transposed.m[i][j] = E.m.m[j][i];
  }
  out = transposed;
}

namespace {

// out = block R^T with translation -(t B) and fourth column (0, 0, 0, 1),
// where B is R (TransposedFrame) or R^T (the inverse of a rotation frame).
void InvertedFrame(const Matrix4& source, bool transposeTranslation, Matrix4& out) {
  const auto& r = source.m;
  const float t[3] = {r[3][0], r[3][1], r[3][2]};
  Matrix4 frame;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) frame.m[i][j] = r[j][i];
  }
  for (int j = 0; j < 3; ++j) {
    // Undoing p R + t gives p R^T - t R^T, the first form. With t = (1, 2, 3) and R rows (0, 1,
    // 0), (-1, 0, 0), (0, 0, 1) it yields (-2, 1, -3), while the second form yields (2, -1, -3).
    frame.m[3][j] = transposeTranslation ? -(r[j][0] * t[0] + r[j][1] * t[1] + r[j][2] * t[2])
                                         : -(r[0][j] * t[0] + r[1][j] * t[1] + r[2][j] * t[2]);
  }
  frame.m[3][3] = 1.0f;
  out = frame;
}

}  // namespace

void Matrix4::TransposedFrame(const EngineMatrix& E, Matrix4& out) { InvertedFrame(E.m, false, out); }

// The result undoes T only while T's upper 3x3 block is a pure rotation, since the transpose
// stands in for the inverse.
void Matrix4::FromTransform(EngineMatrix& E, const Transform& T) { InvertedFrame(T.m, true, E.m); }

void Matrix4::SetIdentity(EngineMatrix& E) {
  E.m = Identity();
  // Sets just this bit; other flag bits keep their values.
  E.flags |= EngineMatrix::kIdentity;
}

void Matrix4::MultiplyInPlace(EngineMatrix& E, const Matrix4& M) {
  Multiply(E.m, M, E.m);
  // Cleared without testing the product: a missing flag costs one needless multiplication, but a
  // stale one would let a real transform be skipped.
  E.flags &= ~EngineMatrix::kIdentity;
}

void Matrix4::Reflection(const Plane& plane, Matrix4& out) {
  // A point p goes to p - 2 (n . p + d) n for the unit normal n.
  const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
  // A zero normal gives scale 0, which leaves out as the identity instead of filling it with NaNs.
  const float scale = length > 0.0f ? 1.0f / length : 0.0f;
  const float n[3] = {plane.a * scale, plane.b * scale, plane.c * scale};
  const float d = plane.d * scale;
  out = Identity();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.m[i][j] -= 2.0f * n[i] * n[j];
    // For plane (0, 2, 0, -4) the unit normal is (0, 1, 0) and d is -2, so y is negated and moved
    // by 4: y = 5 lands on -1, its mirror image about y = 2.
    out.m[3][i] = -2.0f * d * n[i];
  }
}

void Matrix4::Reflect(const EngineMatrix& E, const Plane& plane, const Matrix4* M, Matrix4& out) {
  Matrix4 reflection;
  Reflection(plane, reflection);
  // M, when given, replaces E's matrix altogether. The reflection comes second, so the plane is
  // expressed in the space that matrix maps into.
  Multiply(M != nullptr ? *M : E.m, reflection, out);
}

// Multiplies the plane as a row of four. To carry a plane along with points moved by a matrix, M
// must be the transposed inverse of that matrix; the normal is not brought back to unit length.
void Matrix4::TransformPlane(Plane& out, const Plane& plane, const Matrix4& M) {
  const auto& m = M.m;
  const float p[4] = {plane.a, plane.b, plane.c, plane.d};
  float result[4];
  for (int j = 0; j < 4; ++j) result[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + p[3] * m[3][j];
  out = {result[0], result[1], result[2], result[3]};
}

void Matrix4::PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar, Matrix4& out) {
  // x and y map to -1..1 at the edges of the field of view; w = view depth;
  // depth z / w runs from 0 at the near plane to 1 at the far plane.
  const float yScale = 1.0f / std::tan(fovY * 0.5f);
  const float xScale = yScale / aspect;
  // zNear and zFar must differ. With 1 and 5 this is 1.25: z = 1 gives 0 / 1, z = 5 gives 5 / 5 =
  // 1, and z = 2 already gives 0.625, as depth is not linear.
  const float depth = zFar / (zFar - zNear);
  out = {{{xScale, 0.0f, 0.0f, 0.0f}, {0.0f, yScale, 0.0f, 0.0f}, {0.0f, 0.0f, depth, 1.0f},
          {0.0f, 0.0f, -zNear * depth, 0.0f}}};
}

void Matrix4::PerspectiveOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar,
                                     Matrix4& out) {
  // The near-plane rectangle left..right, bottom..top maps to -1..1.
  const float depth = zFar / (zFar - zNear);
  // The third row shifts an off-centre window and is zero in x and y for a symmetric one. With
  // left -1, right 3 and zNear 1, x is scaled by 0.5 and shifted by -0.5 z, so on the near plane
  // -1 and 3 map to -1 and 1.
  out = {{{2.0f * zNear / (right - left), 0.0f, 0.0f, 0.0f},
          {0.0f, 2.0f * zNear / (top - bottom), 0.0f, 0.0f},
          {(left + right) / (left - right), (top + bottom) / (bottom - top), depth, 1.0f},
          {0.0f, 0.0f, -zNear * depth, 0.0f}}};
}

void Matrix4::OrthoLH(float width, float height, float zNear, float zFar, Matrix4& out) {
  // w stays 1, so depth is linear: with planes at 1 and 5, z = 3 gives 0.75 - 0.25 = 0.5.
  const float depth = 1.0f / (zFar - zNear);
  out = {{{2.0f / width, 0.0f, 0.0f, 0.0f}, {0.0f, 2.0f / height, 0.0f, 0.0f}, {0.0f, 0.0f, depth, 0.0f},
          {0.0f, 0.0f, -zNear * depth, 1.0f}}};
}

void Matrix4::Ortho(const View& view, Matrix4& out) {
  // orthoSize is half the extent on both axes, so a size of 10 covers -10 to 10 across and up.
  OrthoLH(2.0f * view.orthoSize, 2.0f * view.orthoSize, view.nearDistance, view.farDistance, out);
}
