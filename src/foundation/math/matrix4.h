#pragma once
// 4x4 float matrix, row-major (m[row][column]), applied to row vectors as
// p' = p M: translation sits in row 3, and the rotation part is the
// transposed Matrix3. Scene engine and graphics device both expect this form.
// Projections are left-handed: +z points into the screen, depth runs 0 at
// the near plane to 1 at the far plane.
//
// Every output may be one of the inputs.
#include "foundation/math/plane.h"
#include "foundation/math/vector3.h"

struct EngineMatrix;
struct Transform;
struct View;

struct Matrix4 {
  float m[4][4] = {};

  static constexpr Matrix4 Identity() {
    return {{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
  }

  // out = p M, treating p as (x, y, z, 1).
  static void TransformPoint(const Vector3& p, Vector3& out, const Matrix4& M);
  // out = v times the upper-left 3x3 block (no translation).
  static void TransformNormal(const Vector3& v, Vector3& out, const Matrix4& M);
  // out = a b.
  static void Multiply(const Matrix4& a, const Matrix4& b, Matrix4& out);

  // out = the transpose of E's matrix.
  static void Transpose(const EngineMatrix& E, Matrix4& out);
  // E's block transposed; translation = -(t R) with t E's translation and R
  // its block; fourth column (0, 0, 0, 1). The inverse only for a symmetric
  // block: FromTransform inverts any rotation.
  static void TransposedFrame(const EngineMatrix& E, Matrix4& out);
  // Writes the inverse of T into E (rotation R^T, translation -t R^T);
  // leaves E's flags alone.
  static void FromTransform(EngineMatrix& E, const Transform& T);
  // E = identity with its identity flag set.
  static void SetIdentity(EngineMatrix& E);
  // E = E M; clears E's identity flag.
  static void MultiplyInPlace(EngineMatrix& E, const Matrix4& M);

  // The reflection about a plane (normalised first; a plane without a
  // normal gives the identity).
  static void Reflection(const Plane& plane, Matrix4& out);
  // out = (M, or E's matrix when M is null) times the reflection about plane.
  static void Reflect(const EngineMatrix& E, const Plane& plane, const Matrix4* M, Matrix4& out);
  // out = plane (a, b, c, d) as a row vector times M. To move a plane with a
  // point transform, pass the inverse transpose of that transform.
  static void TransformPlane(Plane& out, const Plane& plane, const Matrix4& M);

  // Left-handed projections, named after the standard helper functions
  // whose matrices they reproduce.
  // Perspective from the vertical field of view (radians) and the aspect
  // (width / height).
  static void PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar, Matrix4& out);
  // Perspective from the extents of the view volume at the near plane.
  static void PerspectiveOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar,
                                     Matrix4& out);
  // Orthographic of the given width and height.
  static void OrthoLH(float width, float height, float zNear, float zFar, Matrix4& out);
  // Orthographic of a view: width and height twice its orthographic size,
  // its near and far distances.
  static void Ortho(const View& view, Matrix4& out);

  friend bool operator==(const Matrix4&, const Matrix4&) = default;
};
static_assert(sizeof(Matrix4) == 64);
