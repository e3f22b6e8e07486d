#pragma once
// Until the device blends vertices by their bones, a mesh with a single bone
// is moved here: every vertex of every section follows that bone's pose
// (positions and normals, from the rest form the player keeps), and the mesh
// is handed to the device again. Meshes with more bones keep their vertices.
#include <cstdint>
#include <vector>

struct KeyframeAnimation;

// The rest form of a mesh's vertices: per section, position and normal of
// each vertex.
struct RestVertices {
  std::vector<std::vector<float>> sections;
};

struct Mesh;

// Takes the mesh's vertices as they are now as its rest form.
void KeepRestVertices(const Mesh& mesh, RestVertices& rest);
// Moves the mesh's vertices from the player's rest form by its one bone's
// pose; nothing for a mesh with more or fewer bones.
void PoseSingleBoneMesh(KeyframeAnimation& player);
