/*
 * Works out the bounds of a mesh from its vertices: a sphere and axis code for each face, then an
 * oriented box and a sphere for the whole mesh. The box follows the vertices' principal axes,
 * found as eigenvectors of their covariance, and its corners are stored in mesh space. The last
 * two functions carry the centre and the corners to world space and mark the results as valid in
 * mesh.flags, so that later calls can skip the transform.
 */
#include <algorithm>
#include <cmath>

#include "engine/instances/instance.h"
#include "engine/meshes/faceaxis.h"
#include "engine/meshes/meshops.h"
#include "foundation/base/precisionguard.h"
#include "foundation/math/symmetriceigen3.h"

// Section, plane and vertex indices are used without a check here, so the faces must already keep
// the rules RebaseMeshBlock enforces.
void ComputeMeshFaceBounds(Mesh& mesh) {
  mesh.faceGrid.reset();
  for (MeshFace& face : mesh.faces) {
    const MeshSection& section = mesh.sections[static_cast<std::size_t>(face.section)];
    Vector3 v[3];
    for (int k = 0; k < 3; ++k) v[k] = section.Position(face.indices[k]);
    face.centre = {(v[0].x + v[1].x + v[2].x) * 0.33333334f, (v[0].y + v[1].y + v[2].y) * 0.33333334f,
                   (v[0].z + v[1].z + v[2].z) * 0.33333334f};
    // Squared distances are compared and a single root is taken at the end. Corners (0,0,0),
    // (3,0,0) and (0,3,0) have the centre (1,1,0), squared distances 2, 5 and 5, and so a radius
    // of about 2.236.
    float largest = 0.0f;
    for (const Vector3& corner : v) largest = std::max(largest, (corner - face.centre).LengthSquared());
    face.radius = std::sqrt(largest);
    const Plane& plane = mesh.planes[static_cast<std::size_t>(face.plane)];
    face.axis = FaceAxisCode({plane.a, plane.b, plane.c});
  }
}

void ComputeMeshBounds(Mesh& mesh, bool updateCentre) {
  // One pass gathers all the covariance needs, in double to limit rounding over many vertices. The
  // products are kept in the order xx, yy, zz, xy, xz, yz.
  double n = 0, sum[3] = {}, products[6] = {};
  for (const MeshSection& section : mesh.sections)
    for (std::int32_t i = 0; i < section.vertexCount; ++i) {
      const Vector3 p = section.Position(i);
      const double x = p.x, y = p.y, z = p.z;
      n += 1;
      sum[0] += x, sum[1] += y, sum[2] += z;
      products[0] += x * x, products[1] += y * y, products[2] += z * z;
      products[3] += x * y, products[4] += x * z, products[5] += y * z;
    }
  // Without vertices there is nothing to fit (and the means would divide by 0).
  if (n == 0) return;
  const double mean[3] = {sum[0] / n, sum[1] / n, sum[2] / n};
  double cov[3][3];
  // Covariance is the mean of the products less the product of the means: x values 1 and 3 give 10
  // / 2 - 2 * 2 = 1. The matrix is filled symmetrically.
  cov[0][0] = products[0] / n - mean[0] * mean[0];
  cov[1][1] = products[1] / n - mean[1] * mean[1];
  cov[2][2] = products[2] / n - mean[2] * mean[2];
  cov[0][1] = cov[1][0] = products[3] / n - mean[0] * mean[1];
  cov[0][2] = cov[2][0] = products[4] / n - mean[0] * mean[2];
  cov[1][2] = cov[2][1] = products[5] / n - mean[1] * mean[2];
  double values[3], vectors[3][3];
  SymmetricEigen3(cov, values, vectors);
  // Axis k is column k of vectors; a vertex in the box frame is its dot
  // product with each axis.
  double low[3] = {999999995904.0, 999999995904.0, 999999995904.0};
  // The limits start inverted, low above high, so that the first vertex replaces both on each
  // axis.
  double high[3] = {-999999995904.0, -999999995904.0, -999999995904.0};
  for (const MeshSection& section : mesh.sections)
    for (std::int32_t i = 0; i < section.vertexCount; ++i) {
      const Vector3 p = section.Position(i);
      for (int k = 0; k < 3; ++k) {
        const double d = p.x * vectors[0][k] + p.y * vectors[1][k] + p.z * vectors[2][k];
        low[k] = std::min(low[k], d);
        high[k] = std::max(high[k], d);
      }
    }
  // Takes box-frame coordinates back to mesh space. It multiplies by the matrix whose transpose
  // made the dot products above, which undoes them because the axes are orthonormal.
  auto back = [&](double a, double b, double c) {
    const double e[3] = {a, b, c};
    Vector3 out;
    double r[3] = {};
    for (int row = 0; row < 3; ++row)
      for (int k = 0; k < 3; ++k) r[row] += vectors[row][k] * e[k];
    out = {static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2])};
    return out;
  };
  const double* lo = low;
  const double* hi = high;
  const double corners[8][3] = {{hi[0], lo[1], lo[2]}, {hi[0], lo[1], hi[2]}, {lo[0], lo[1], hi[2]},
                                {lo[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]}, {hi[0], hi[1], hi[2]},
                                {lo[0], hi[1], hi[2]}, {lo[0], hi[1], lo[2]}};
  for (int c = 0; c < 8; ++c) mesh.box[c] = back(corners[c][0], corners[c][1], corners[c][2]);
  // The centre is the middle of the box, not the mean of the vertices: limits -1 and 5 on an axis
  // give 2 however the vertices crowd.
  if (updateCentre) {
    mesh.centre = back((lo[0] + hi[0]) * 0.5, (lo[1] + hi[1]) * 0.5, (lo[2] + hi[2]) * 0.5);
    if (mesh.instance != nullptr) {
      Matrix4::TransformPoint(mesh.centre, mesh.worldCentre, mesh.instance->worldMatrix.m);
    } else {
      mesh.worldCentre = mesh.centre;
    }
  }
  // Measured from mesh.centre, so this has to follow the update above. Without updateCentre the
  // sphere is fitted around the centre the mesh already had.
  float largest = 0.0f;
  for (const MeshSection& section : mesh.sections)
    for (std::int32_t i = 0; i < section.vertexCount; ++i)
      largest = std::max(largest, (section.Position(i) - mesh.centre).LengthSquared());
  mesh.radius = std::sqrt(largest);
}

// Only a moveable instance causes a new transform, when it has moved or no valid centre is stored
// yet; otherwise the stored centre is returned. Each output pointer may be null.
void GetMeshWorldCentre(Mesh& mesh, float* x, float* y, float* z) {
  const Instance* instance = mesh.instance;
  if (instance != nullptr && (instance->flags & Instance::kMoveable) != 0 &&
      ((instance->flags & Instance::kMoved) != 0 || (mesh.flags & Mesh::kWorldCentreValid) == 0)) {
    Matrix4::TransformPoint(mesh.centre, mesh.worldCentre, instance->worldMatrix.m);
    mesh.flags |= Mesh::kWorldCentreValid;
  }
  if (x != nullptr) *x = mesh.worldCentre.x;
  if (y != nullptr) *y = mesh.worldCentre.y;
  if (z != nullptr) *z = mesh.worldCentre.z;
}

void ComputeMeshWorldBox(Mesh& mesh, const Matrix4* matrix, Vector3* corners) {
  if ((mesh.flags & Mesh::kWorldBoxValid) != 0) return;
  const Matrix4 identity = Matrix4::Identity();
  // A matrix from the caller wins over the instance's, and a mesh with neither keeps its own
  // coordinates through the identity.
  const Matrix4& m = matrix != nullptr ? *matrix : (mesh.instance != nullptr ? mesh.instance->worldMatrix.m : identity);
  const Vector3* source = mesh.animations != nullptr ? mesh.animatedBox : mesh.box;
  Vector3* out = corners != nullptr ? corners : mesh.worldBox;
  for (int c = 0; c < 8; ++c) Matrix4::TransformPoint(source[c], out[c], m);
  mesh.flags |= Mesh::kWorldBoxValid;
}
