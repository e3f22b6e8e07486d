/*
 * Builds beams, turned profiles, discs, spheres, rings and lofts as triangles appended to the
 * caller's mesh. Each shape works out its points and hands them to the mesh together with a point
 * on the shape's inner side, from which the face is turned outwards. A beam is a loft through two
 * square outlines, so the loft's walls and end fans serve both. Nothing is kept between calls; the
 * mesh is the only thing changed.
 */
#include "carprimitives.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;

// The mean of the points. The list must not be empty, since the sum is scaled by one over its
// size.
Vector3 Centre(const std::vector<Vector3>& points) {
  Vector3 sum;
  for (const Vector3& p : points) sum += p;
  return sum * (1.0f / static_cast<float>(points.size()));
}

}  // namespace

void AddBeam(CarMesh& mesh, const CarMaterial& material, const Vector3& from, const Vector3& to, float halfThickness,
             const TextureMapping& mapping) {
  Vector3 along = to - from;
  along.NormaliseSafe();
  // A cross product vanishes when its two vectors are parallel, so a nearly upright beam (more
  // than 0.9 of its unit direction along y) takes x as its helper and the others take y.
  const Vector3 up = std::fabs(along.y) > 0.9f ? Vector3{1.0f, 0.0f, 0.0f} : Vector3{0.0f, 1.0f, 0.0f};
  Vector3 side, top;
  CrossProduct(along, up, side);
  side.NormaliseSafe();
  CrossProduct(side, along, top);
  side *= halfThickness;
  top *= halfThickness;
  std::vector<std::vector<Vector3>> outlines;
  // Both ends list their corners in the same order, so the loft joins like with like and the beam
  // isn't twisted. A halfThickness of 0.012 gives a section 0.024 wide.
  for (const Vector3& end : {from, to})
    outlines.push_back({end + side + top, end - side + top, end - side - top, end + side - top});
  AddLoft(mesh, material, outlines, mapping);
}

void AddRevolved(CarMesh& mesh, const CarMaterial& material, const std::vector<ProfilePoint>& profile,
                 const Vector3& centre, int segments, float repeats) {
  // The angle starts at +z and turns towards +y. Point k = segments falls back on point 0 while
  // its u is repeats, so the texture runs on up to the seam.
  const auto at = [&](const ProfilePoint& p, int k) {
    const float angle = kTurn * static_cast<float>(k) / static_cast<float>(segments);
    return Vector3{p.x, centre.y + p.radius * std::sin(angle), centre.z + p.radius * std::cos(angle)};
  };
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    const ProfilePoint& p = profile[i];
    const ProfilePoint& q = profile[i + 1];
    for (int k = 0; k < segments; ++k) {
      const float u0 = repeats * static_cast<float>(k) / static_cast<float>(segments);
      const float u1 = repeats * static_cast<float>(k + 1) / static_cast<float>(segments);
      const Vector3 a = at(p, k), b = at(p, k + 1), c = at(q, k + 1), d = at(q, k);
      // Every face turns away from the centre: the tread outwards, the
      // sidewalls and the rim's face to their own side.
      mesh.AddTriangle(material, a, b, c, centre, {u0, p.v}, {u1, p.v}, {u1, q.v});
      mesh.AddTriangle(material, a, c, d, centre, {u0, p.v}, {u1, q.v}, {u0, q.v});
    }
  }
}

void AddDisc(CarMesh& mesh, const CarMaterial& material, const Vector3& centre, float radius, float side,
             int segments) {
  const Vector3 inside = centre - Vector3{side, 0.0f, 0.0f};
  for (int k = 0; k < segments; ++k) {
    const float a0 = kTurn * static_cast<float>(k) / static_cast<float>(segments);
    const float a1 = kTurn * static_cast<float>(k + 1) / static_cast<float>(segments);
    const Vector3 p = centre + Vector3{0.0f, radius * std::sin(a0), radius * std::cos(a0)};
    const Vector3 q = centre + Vector3{0.0f, radius * std::sin(a1), radius * std::cos(a1)};
    // side turns u round for a disc facing -x, so the picture is not mirrored there: at angle 0
    // (+z) u is 1 for side 1 and 0 for side -1.
    const auto uv = [&](float a) { return TexturePoint{0.5f + 0.5f * side * std::cos(a), 0.5f - 0.5f * std::sin(a)}; };
    mesh.AddTriangle(material, centre, p, q, inside, {0.5f, 0.5f}, uv(a0), uv(a1));
  }
}

void AddSphere(CarMesh& mesh, const CarMaterial& material, const Vector3& centre, float radius, int segments,
               int rings) {
  // Ring 0 is the top pole and the last ring the bottom one. A pole's points coincide, so one
  // triangle of each pair beside it has practically no area.
  const auto at = [&](int k, int ring) {
    const float longitude = kTurn * static_cast<float>(k) / static_cast<float>(segments);
    const float latitude = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
    return centre + Vector3{radius * std::sin(latitude) * std::sin(longitude), radius * std::cos(latitude),
                            -radius * std::sin(latitude) * std::cos(longitude)};
  };
  const auto uv = [&](int k, int ring) {
    return TexturePoint{static_cast<float>(k) / static_cast<float>(segments),
                        static_cast<float>(ring) / static_cast<float>(rings)};
  };
  for (int ring = 0; ring < rings; ++ring) {
    for (int k = 0; k < segments; ++k) {
      mesh.AddTriangle(material, at(k, ring), at(k + 1, ring), at(k + 1, ring + 1), centre, uv(k, ring),
                       uv(k + 1, ring), uv(k + 1, ring + 1));
      mesh.AddTriangle(material, at(k, ring), at(k + 1, ring + 1), at(k, ring + 1), centre, uv(k, ring),
                       uv(k + 1, ring + 1), uv(k, ring + 1));
    }
  }
}

void AddTorus(CarMesh& mesh, const CarMaterial& material, const Vector3& centre, const Vector3& axis, float radius,
              float tube, int segments, int sides) {
  Vector3 n = axis;
  n.NormaliseSafe();
  const Vector3 helper = std::fabs(n.x) < 0.9f ? Vector3{1.0f, 0.0f, 0.0f} : Vector3{0.0f, 1.0f, 0.0f};
  Vector3 e1, e2;
  CrossProduct(n, helper, e1);
  e1.NormaliseSafe();
  CrossProduct(n, e1, e2);
  const auto ringCentre = [&](int k) {
    const float a = kTurn * static_cast<float>(k) / static_cast<float>(segments);
    return centre + (e1 * std::cos(a) + e2 * std::sin(a)) * radius;
  };
  const auto at = [&](int k, int s) {
    const Vector3 c = ringCentre(k);
    Vector3 out = c - centre;
    out.NormaliseSafe();
    const float b = kTurn * static_cast<float>(s) / static_cast<float>(sides);
    return c + (out * std::cos(b) + n * std::sin(b)) * tube;
  };
  for (int k = 0; k < segments; ++k) {
    for (int s = 0; s < sides; ++s) {
      // The inner point lies on the tube's own core. Measured from the ring's centre, the faces
      // towards the hole would be turned the wrong way.
      const Vector3 inside = (ringCentre(k) + ringCentre(k + 1)) * 0.5f;
      mesh.AddQuad(material, at(k, s), at(k + 1, s), at(k + 1, s + 1), at(k, s + 1), inside, FlatMapping);
    }
  }
}

void AddLoft(CarMesh& mesh, const CarMaterial& material, const std::vector<std::vector<Vector3>>& outlines,
             const TextureMapping& mapping) {
  for (std::size_t i = 0; i + 1 < outlines.size(); ++i) {
    const std::vector<Vector3>& a = outlines[i];
    const std::vector<Vector3>& b = outlines[i + 1];
    // One inner point serves a whole span, so the outlines must surround it without deep notches.
    // CarShape::Body, whose section has wheel wells, gives each quad its own point instead.
    const Vector3 inside = (Centre(a) + Centre(b)) * 0.5f;
    for (std::size_t k = 0; k < a.size(); ++k) {
      const std::size_t next = (k + 1) % a.size();
      mesh.AddQuad(material, a[k], a[next], b[next], b[k], inside, mapping);
    }
  }
  // Each end's inner point lies towards the other end, so the two fans look out in opposite
  // directions. The first and last outlines need different centres, or no direction is left.
  const Vector3 ends[2] = {Centre(outlines.back()) - Centre(outlines.front()),
                           Centre(outlines.front()) - Centre(outlines.back())};
  for (int end = 0; end < 2; ++end) {
    const std::vector<Vector3>& outline = end == 0 ? outlines.front() : outlines.back();
    const Vector3 middle = Centre(outline);
    const Vector3 inside = middle + ends[end];
    for (std::size_t k = 0; k < outline.size(); ++k)
      mesh.AddTriangle(material, middle, outline[k], outline[(k + 1) % outline.size()], inside, mapping);
  }
}
