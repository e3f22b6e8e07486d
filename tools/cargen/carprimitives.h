#pragma once
// Shapes the car's parts are made of, added to a mesh.
#include <vector>

#include "carmesh.h"

// A beam of square section from one point to another.
void AddBeam(CarMesh& mesh, const CarMaterial& material, const Vector3& from, const Vector3& to, float halfThickness,
             const TextureMapping& mapping);

// A point of a profile turned about an axis parallel to x: its x and its
// distance from the axis, and the texture's v there.
struct ProfilePoint {
  float x;
  float radius;
  float v;
};
// The profile turned once round the axis through centre in the given
// number of segments; u runs round repeats times. A profile point on the
// axis closes the shape there. Every face turns away from the centre.
void AddRevolved(CarMesh& mesh, const CarMaterial& material, const std::vector<ProfilePoint>& profile,
                 const Vector3& centre, int segments, float repeats);
// A flat disc facing along +x or -x (outwards, by side) at the centre,
// mapped over the whole texture.
void AddDisc(CarMesh& mesh, const CarMaterial& material, const Vector3& centre, float radius, float side,
             int segments);
// A sphere, mapped by longitude (u, 0 facing -z) and latitude (v).
void AddSphere(CarMesh& mesh, const CarMaterial& material, const Vector3& centre, float radius, int segments,
               int rings);
// A ring of round section about the axis through centre.
void AddTorus(CarMesh& mesh, const CarMaterial& material, const Vector3& centre, const Vector3& axis, float radius,
              float tube, int segments, int sides);
// A closed loft through the outlines given (each a loop of points, all with
// the same count, in order along the loft); the ends are closed by fans
// from their centres. The outward side is away from each outline's centre.
void AddLoft(CarMesh& mesh, const CarMaterial& material, const std::vector<std::vector<Vector3>>& outlines,
             const TextureMapping& mapping);
