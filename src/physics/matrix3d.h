#pragma once
// The double-precision 3x3 matrix of the physics core, stored by rows.
//
// As an orientation, R takes body vectors to world vectors (world = R b), so
// its columns are the body axes seen in the world. Euler angles (x, y, z) are
// radians with R = Ry(y) Rx(x) Rz(z); every single-axis turn is
// anticlockwise looking down from the axis's positive end. A rotation vector's direction is the axis and
// its length the angle; Rot(r) is its matrix.
#include "physics/vector3d.h"

struct Matrix3d {
  double m00 = 0.0, m01 = 0.0, m02 = 0.0;
  double m10 = 0.0, m11 = 0.0, m12 = 0.0;
  double m20 = 0.0, m21 = 0.0, m22 = 0.0;

  static constexpr Matrix3d Identity() {
    Matrix3d m;
    m.m00 = m.m11 = m.m22 = 1.0;
    return m;
  }
  static constexpr Matrix3d FromRows(const Vector3d& r0, const Vector3d& r1, const Vector3d& r2) {
    Matrix3d m;
    m.m00 = r0.x, m.m01 = r0.y, m.m02 = r0.z;
    m.m10 = r1.x, m.m11 = r1.y, m.m12 = r1.z;
    m.m20 = r2.x, m.m21 = r2.y, m.m22 = r2.z;
    return m;
  }
  constexpr Vector3d Row(int i) const {
    return i == 0 ? Vector3d{m00, m01, m02} : i == 1 ? Vector3d{m10, m11, m12} : Vector3d{m20, m21, m22};
  }
  constexpr Vector3d Column(int j) const {
    return j == 0 ? Vector3d{m00, m10, m20} : j == 1 ? Vector3d{m01, m11, m21} : Vector3d{m02, m12, m22};
  }
  constexpr bool operator==(const Matrix3d& o) const = default;

  // this v (body to world for an orientation).
  constexpr Vector3d Transform(const Vector3d& v) const { return {Dot(Row(0), v), Dot(Row(1), v), Dot(Row(2), v)}; }
  // transpose(this) v (world to body for an orientation).
  constexpr Vector3d TransformTransposed(const Vector3d& v) const {
    return {Dot(Column(0), v), Dot(Column(1), v), Dot(Column(2), v)};
  }

  // this = Ry(y) Rx(x) Rz(z).
  void FromEuler(const Vector3d& angles);
  // The inverse of FromEuler: x in [-pi/2, pi/2]; at x = +-pi/2 (m12 = -+1,
  // or beyond through rounding) the whole turn goes into y and z = 0.
  void ToEuler(Vector3d& angles) const;
  // this = Rot(r); the identity for r . r = 0.
  void FromRotationVector(const Vector3d& r);

  // this = this Rx(angle).
  void RotateX(double angle);
  // this = a b; a or b may be this.
  void Multiply(const Matrix3d& a, const Matrix3d& b);
  // this = a transpose(b); a or b may be this.
  void MultiplyTransposed(const Matrix3d& a, const Matrix3d& b);
  // this = transpose(a) b; a or b may be this.
  void TransposeMultiply(const Matrix3d& a, const Matrix3d& b);
  // this = this Rot(r) with r in body coordinates; r . r = 0 leaves this
  // exactly as it was.
  void RotateLocal(const Vector3d& r);
  // this = Rot(r) this, the axis taken in the world frame; no change, bit for
  // bit, when r . r = 0.
  void RotateWorld(const Vector3d& r);
  // out = transpose(this) (point - origin).
  void WorldToLocal(const Vector3d& origin, const Vector3d& point, Vector3d& out) const;
  // this = r diag(d) transpose(r), computed once per pair of indices so that
  // the result is exactly symmetric.
  void SetRotatedDiagonal(const Matrix3d& r, const Vector3d& d);

  // For a symmetric matrix (its upper triangle is read): the rows become
  // orthogonal unit eigenvectors. With three well separated eigenvalues row 0
  // belongs to the smallest and row 1 to the middle one; with a repeated pair,
  // row 0 belongs to the distinct eigenvalue. Row 2 = row 1 x row 0.
  void PrincipalAxes();
  // A unit vector orthogonal to two rows of (this - lambda I), this being
  // symmetric, found by PerpendicularTo in a fixed order of tries; false when
  // every try fails the ratio tests.
  bool EigenVector(double lambda, Vector3d& out) const;
};
static_assert(sizeof(Matrix3d) == 9 * sizeof(double));

// r diag(d) transpose(r) v, computed as r (d * (transpose(r) v)).
constexpr Vector3d ApplyRotatedDiagonal(const Matrix3d& r, const Vector3d& d, const Vector3d& v) {
  return r.Transform(Scale(d, r.TransformTransposed(v)));
}
