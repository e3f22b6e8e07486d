#include "physics/matrix3d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Below this magnitude two eigenvectors count as orthogonal.
constexpr double kOrthogonalDot = 0.00001;

// Rows of (m - lambda I) for a symmetric m, read from its upper triangle.
struct ShiftedRows {
  Vector3d r0, r1, r2;
};

ShiftedRows Shifted(const Matrix3d& m, double lambda) {
  return {{m.m00 - lambda, m.m01, m.m02}, {m.m01, m.m11 - lambda, m.m12}, {m.m02, m.m12, m.m22 - lambda}};
}

// PerpendicularTo on two rows with the component `lead` (0 x, 1 y, 2 z) moved
// to the front, the others keeping their order; the result is put back into
// x, y, z order.
bool PerpendicularWithLead(const Vector3d& p, const Vector3d& q, int lead, Vector3d& out) {
  auto reorder = [lead](const Vector3d& v) {
    return lead == 0 ? v : lead == 1 ? Vector3d{v.y, v.x, v.z} : Vector3d{v.z, v.x, v.y};
  };
  const Vector3d a = reorder(p);
  const Vector3d b = reorder(q);
  Vector3d r;
  if (!r.PerpendicularTo(a.x, a.y, a.z, b.x, b.y, b.z)) return false;
  out = lead == 0 ? r : lead == 1 ? Vector3d{r.y, r.x, r.z} : Vector3d{r.y, r.z, r.x};
  return true;
}

// The unit vector along the longest of three candidates; false when all are
// zero (or not finite).
bool LongestUnit(const Vector3d& a, const Vector3d& b, const Vector3d& c, Vector3d& out) {
  const Vector3d* best = &a;
  if (b.LengthSquared() > best->LengthSquared()) best = &b;
  if (c.LengthSquared() > best->LengthSquared()) best = &c;
  const double length = best->Length();
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  out = *best / length;
  return true;
}

// An eigenvector of a symmetric m for an eigenvalue lambda of multiplicity
// one: first the fixed tries of EigenVector; when their ratio tests reject
// every pair of rows (rows with exact zeros, as in a diagonal matrix), the
// longest cross product of two rows of (m - lambda I), which is orthogonal to
// all three rows when their rank is two.
bool FindEigenVector(const Matrix3d& m, double lambda, Vector3d& out) {
  if (m.EigenVector(lambda, out)) return true;
  const ShiftedRows s = Shifted(m, lambda);
  return LongestUnit(Cross(s.r0, s.r1), Cross(s.r0, s.r2), Cross(s.r1, s.r2), out);
}

// A unit vector orthogonal to the unit vector v.
Vector3d PerpendicularUnit(const Vector3d& v) {
  const Vector3d p = std::fabs(v.y) > std::fabs(v.z) ? Vector3d{-v.y, v.x, 0.0} : Vector3d{v.z, 0.0, -v.x};
  return p / p.Length();
}

}  // namespace

void Matrix3d::FromEuler(const Vector3d& angles) {
  const double cx = std::cos(angles.x), sx = std::sin(angles.x);
  const double cy = std::cos(angles.y), sy = std::sin(angles.y);
  const double cz = std::cos(angles.z), sz = std::sin(angles.z);
  m00 = cy * cz + sx * sy * sz;
  m01 = sx * sy * cz - cy * sz;
  m02 = cx * sy;
  m10 = cx * sz;
  m11 = cx * cz;
  m12 = -sx;
  m20 = sx * cy * sz - sy * cz;
  m21 = sy * sz + sx * cy * cz;
  m22 = cx * cy;
}

void Matrix3d::ToEuler(Vector3d& angles) const {
  // A matrix that drifted from orthonormal may hold |m12| slightly above 1:
  // it is read as the pole it is next to, never as a NaN.
  angles.x = -std::asin(std::clamp(m12, -1.0, 1.0));
  if (std::fabs(m12) >= 1.0) {
    angles.y = std::atan2(-m20, m00);
    angles.z = 0.0;
  } else {
    angles.y = std::atan2(m02, m22);
    angles.z = std::atan2(m10, m11);
  }
}

void Matrix3d::FromRotationVector(const Vector3d& r) {
  const double rr = Dot(r, r);
  if (rr == 0.0) {
    *this = Identity();
    return;
  }
  const double t = std::sqrt(rr);
  const Vector3d n = r / t;
  const double c = std::cos(t), s = std::sin(t), k = 1.0 - c;
  m00 = n.x * n.x + c * (1.0 - n.x * n.x);
  m01 = k * n.x * n.y - s * n.z;
  m02 = k * n.x * n.z + s * n.y;
  m10 = k * n.x * n.y + s * n.z;
  m11 = n.y * n.y + c * (1.0 - n.y * n.y);
  m12 = k * n.y * n.z - s * n.x;
  m20 = k * n.x * n.z - s * n.y;
  m21 = k * n.y * n.z + s * n.x;
  m22 = n.z * n.z + c * (1.0 - n.z * n.z);
}

void Matrix3d::RotateX(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  auto turn = [c, s](double& a1, double& a2) {
    const double b1 = c * a1 + s * a2;
    const double b2 = c * a2 - s * a1;
    a1 = b1;
    a2 = b2;
  };
  turn(m01, m02);
  turn(m11, m12);
  turn(m21, m22);
}

void Matrix3d::Multiply(const Matrix3d& a, const Matrix3d& b) {
  const Vector3d a0 = a.Row(0), a1 = a.Row(1), a2 = a.Row(2);
  const Vector3d b0 = b.Column(0), b1 = b.Column(1), b2 = b.Column(2);
  *this = FromRows({Dot(a0, b0), Dot(a0, b1), Dot(a0, b2)}, {Dot(a1, b0), Dot(a1, b1), Dot(a1, b2)},
                   {Dot(a2, b0), Dot(a2, b1), Dot(a2, b2)});
}

void Matrix3d::MultiplyTransposed(const Matrix3d& a, const Matrix3d& b) {
  const Vector3d a0 = a.Row(0), a1 = a.Row(1), a2 = a.Row(2);
  const Vector3d b0 = b.Row(0), b1 = b.Row(1), b2 = b.Row(2);
  *this = FromRows({Dot(a0, b0), Dot(a0, b1), Dot(a0, b2)}, {Dot(a1, b0), Dot(a1, b1), Dot(a1, b2)},
                   {Dot(a2, b0), Dot(a2, b1), Dot(a2, b2)});
}

void Matrix3d::TransposeMultiply(const Matrix3d& a, const Matrix3d& b) {
  const Vector3d a0 = a.Column(0), a1 = a.Column(1), a2 = a.Column(2);
  const Vector3d b0 = b.Column(0), b1 = b.Column(1), b2 = b.Column(2);
  *this = FromRows({Dot(a0, b0), Dot(a0, b1), Dot(a0, b2)}, {Dot(a1, b0), Dot(a1, b1), Dot(a1, b2)},
                   {Dot(a2, b0), Dot(a2, b1), Dot(a2, b2)});
}

void Matrix3d::RotateLocal(const Vector3d& r) {
  if (Dot(r, r) == 0.0) return;
  Matrix3d rotation;
  rotation.FromRotationVector(r);
  Multiply(*this, rotation);
}

void Matrix3d::RotateWorld(const Vector3d& r) {
  if (Dot(r, r) == 0.0) return;
  Matrix3d rotation;
  rotation.FromRotationVector(r);
  Multiply(rotation, *this);
}

void Matrix3d::WorldToLocal(const Vector3d& origin, const Vector3d& point, Vector3d& out) const {
  out = TransformTransposed(point - origin);
}

void Matrix3d::SetRotatedDiagonal(const Matrix3d& r, const Vector3d& d) {
  auto entry = [&r, &d](int i, int j) {
    const Vector3d ri = r.Row(i), rj = r.Row(j);
    return ri.x * d.x * rj.x + ri.y * d.y * rj.y + ri.z * d.z * rj.z;
  };
  m00 = entry(0, 0);
  m01 = m10 = entry(0, 1);
  m02 = m20 = entry(0, 2);
  m11 = entry(1, 1);
  m12 = m21 = entry(1, 2);
  m22 = entry(2, 2);
}

bool Matrix3d::EigenVector(double lambda, Vector3d& out) const {
  const ShiftedRows s = Shifted(*this, lambda);
  struct Try {
    const Vector3d* p;
    const Vector3d* q;
    int lead;
  };
  const Try tries[] = {{&s.r0, &s.r1, 0}, {&s.r0, &s.r1, 1}, {&s.r0, &s.r2, 0}, {&s.r0, &s.r2, 1}, {&s.r0, &s.r2, 2}};
  for (const Try& t : tries) {
    if (PerpendicularWithLead(*t.p, *t.q, t.lead, out)) return true;
  }
  return false;
}

void Matrix3d::PrincipalAxes() {
  const Matrix3d m = *this;
  const double h = m.m00 + m.m11 + m.m22;
  const double e = m.m00 * m.m11 + m.m00 * m.m22 + m.m11 * m.m22 - m.m01 * m.m01 - m.m02 * m.m02 - m.m12 * m.m12;
  const double det = m.m00 * m.m11 * m.m22 + 2.0 * m.m01 * m.m02 * m.m12 - m.m00 * m.m12 * m.m12 -
                     m.m11 * m.m02 * m.m02 - m.m22 * m.m01 * m.m01;
  const double p = (h * h - 3.0 * e) / 9.0;
  const double q = (27.0 * det + 2.0 * h * h * h - 9.0 * e * h) / 54.0;
  const double discriminant = p * p * p - q * q;

  Vector3d row0, row1;
  bool haveRow1 = false;
  if (q * q < 1073741824.0 * discriminant) {
    // Three well separated eigenvalues: the smallest and the middle one.
    const double t = std::acos(std::clamp(q / std::sqrt(p * p * p), -1.0, 1.0)) / 3.0;
    const double lambda1 = h / 3.0 + 2.0 * std::sqrt(p) * std::cos(t + 2.0 * kPi / 3.0);
    const double lambda2 = h / 3.0 + 2.0 * std::sqrt(p) * std::cos(t + 4.0 * kPi / 3.0);
    Vector3d v1, v2;
    const bool found1 = FindEigenVector(m, lambda1, v1);
    const bool found2 = FindEigenVector(m, lambda2, v2);
    if (found1 && found2 && std::fabs(Dot(v1, v2)) < kOrthogonalDot) {
      row0 = v1;
      row1 = v2;
      haveRow1 = true;
    } else if (found1) {
      row0 = v1;
    } else {
      row0 = {1.0, 0.0, 0.0};
      row1 = {0.0, 1.0, 0.0};
      haveRow1 = true;
    }
  } else {
    // A repeated pair (or all three equal). With r the repeated eigenvalue,
    // m - r I = (distinct - r) u u^T: each of its rows lies along the distinct
    // eigenvalue's eigenvector u; the longest one is taken.
    const double root = std::sqrt(std::max(p, 0.0));
    const double repeated = q >= 0.0 ? h / 3.0 - root : h / 3.0 + root;
    const ShiftedRows s = Shifted(m, repeated);
    if (!LongestUnit(s.r0, s.r1, s.r2, row0)) row0 = {1.0, 0.0, 0.0};
  }
  if (!haveRow1) row1 = PerpendicularUnit(row0);
  *this = FromRows(row0, row1, Cross(row1, row0));
}
