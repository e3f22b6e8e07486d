#pragma once
// Preparing the gathered ground for the height tree: smoothing, refining each
// triangle into four and merging back where one quadratic surface serves,
// then removing degenerate triangles and flagging overlaps.
#include <cstdint>

#include "world/ground/groundmesh.h"

// Mode 1 smooths the mesh in place; mode 2 smooths it and replaces it by its
// refinement; other modes do neither. Afterwards, whatever the mode,
// zero-area triangles go and overlapping ones are marked.
void PrepareMesh(std::int32_t mode, GroundMesh& mesh);

// Fills output with the refinement of the (smoothed) work mesh: each triangle
// is cut into four, the fine mesh smoothed, and each group of four written
// back as four, two or one triangle(s) by its merge class. The work mesh is
// freed before the fine mesh is made, and the fine mesh before the output,
// so that no two of them are held at once.
void RefineMesh(GroundMesh& work, GroundMesh& output);

// The fifteen vertices of one work triangle in its fine mesh, by quarter
// coordinates: at[i][j] is the point (i P0 + j P1 + (4 - i - j) P2) / 4.
struct FineLattice {
  MeshVertex* at[5][5] = {};
};

// How a group of four sub-triangles goes back: 0 stays four, 4 merges into
// the big triangle, 1 to 3 into two halves cut by the line joining edge
// (class - 1)'s midpoint to the opposite corner; surfaces agree within 0.5 mm. 4 also when a
// sub-triangle cannot be fitted.
std::int32_t MergeClass(const FineLattice& lattice, TriangleSpec spec);
