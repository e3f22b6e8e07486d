/*
 * Tests a mesh against a view, by its sphere or by the eight corners of its box, and leaves the
 * verdict as one bit in mesh.flags. The positive side of a view plane is outside. Planes are taken
 * in order, and the first one the mesh is not fully behind decides the result.
 */
#include "engine/instances/instance.h"
#include "engine/meshes/meshops.h"

namespace {

// The callers clear kViewTestBits first, so the bit set here is the only verdict left.
std::uint32_t Decide(Mesh& mesh, std::uint32_t bit) {
  mesh.flags |= bit;
  return mesh.flags;
}

float Side(const Plane& plane, const Vector3& p) { return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d; }

}  // namespace

std::uint32_t TestMeshAgainstView(Mesh& mesh, const View& view, const Vector3& point, bool noLod) {
  const float r = mesh.radius;
  mesh.flags &= ~Mesh::kViewTestBits;
  const bool allPlanes = mesh.planeCount > 4;
  const float reach = view.sphereRadius + r;
  if (allPlanes && (point - view.sphereCentre).LengthSquared() > reach * reach) return Decide(mesh, Mesh::kOutOfRange);
  const float d = (point - view.eye).Length();
  if (allPlanes && d - r > view.farDistance) return Decide(mesh, Mesh::kOutOfRange);
  if (!noLod) {
    const float m = view.lodMultiplier;
    // The near limit is exclusive and the far one inclusive, so adjoining ranges do not overlap:
    // with a multiplier of 1, distance 50 belongs to 0..50 and not to 50..100.
    if (!(mesh.lodIn * m < d && d <= mesh.lodOut * m)) return Decide(mesh, Mesh::kOutOfRange);
  }
  if (mesh.instance != nullptr && (mesh.instance->flags & Instance::kStraddle) != 0)
    return Decide(mesh, Mesh::kInside);
  for (int i = 0; i < mesh.planeCount && i < 6; ++i) {
    // With r = 2, a distance of 3 is outside, 1 cuts the plane, and -2 or less goes on to the next
    // plane.
    const float g = Side(view.worldPlanes[i], point);
    if (g > r) return Decide(mesh, Mesh::kOutside);
    if (-r < g) return Decide(mesh, Mesh::kCutsPlane);
  }
  return Decide(mesh, Mesh::kInside);
}

std::uint32_t TestMeshBoxAgainstView(Mesh& mesh, const View& view, const Vector3* corners) {
  if (corners == nullptr) {
    const bool moveable = mesh.instance != nullptr && (mesh.instance->flags & Instance::kMoveable) != 0;
    corners = moveable ? mesh.worldBox : mesh.box;
  }
  mesh.flags &= ~Mesh::kViewTestBits;
  for (int i = 0; i < mesh.planeCount && i < 6; ++i) {
    const Plane& plane = view.worldPlanes[i];
    int outside = 0;
    bool seenOutside = false;
    for (int c = 0; c < 8; ++c) {
      const bool out = plane.a * corners[c].x + plane.b * corners[c].y + plane.c * corners[c].z > -plane.d;
      if (out) {
        ++outside;
        seenOutside = true;
      } else if (seenOutside) {
        break;
      }
    }
    if (outside > 0) return Decide(mesh, outside == 8 ? Mesh::kOutside : Mesh::kCutsPlane);
  }
  return Decide(mesh, Mesh::kInside);
}
