#pragma once
// Gathering the ground of a loaded track scene into a ground mesh.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/engine/scenerecords.h"
#include "world/ground/groundmaterial.h"
#include "world/ground/groundmesh.h"

struct GroundSource {
  const Scene* scene = nullptr;
  // The scene's name, for the trace lines when it has no ground.
  std::string sceneName;
  GroundMaterialLookup materials;
  // The terrain data file's HATFilterMethod: which faces smooth together
  // (0 same material, 1 same LEGAL flag, 2 same FILTERID).
  std::int32_t filterMethod = 0;
  // The track's trigger panels the engine holds: their faces go
  // into the digest only.
  std::vector<const Instance*> triggerPanels;
};

// Every upward-facing face with finite corners of every HATTarget mesh of the
// scene's objects whose material maps to a terrain material with dry grip
// goes into the mesh (AddSplitTriangle); faces of LEGAL materials and those
// of the trigger panels are folded into the digest. With no ground at all
// the four trace lines are written and a 1 cm triangle at the origin keeps
// the mesh from being empty; *groundFound (when given) tells the two apart.
// Returns the digest.
std::int32_t CollectScenePolygons(const GroundSource& source, GroundMesh& mesh, bool* groundFound = nullptr);

// Faces with an edge longer than this (m) are left out (traced): splitting
// them to 150 m would take more triangles than any track has.
inline constexpr double kLongestGroundEdge = 100000.0;
