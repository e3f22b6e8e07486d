/*
 * Derives a node's geometry from a box, splits it into quadrants, tests whether an instance fits
 * and totals mesh sections by key pair. SetBox has to run before Split or Contains, because both
 * read the centre it derives. BuildBatches works from the instances list, which the code here
 * fills only by copying another node.
 */
#include "gfxdevice/scenegridnode.h"

#include <cmath>

namespace {

float Distance(const Vector3& a, const Vector3& b) { return (a - b).Length(); }

float SignedDistance(const Plane& plane, const Vector3& point) {
  return plane.a * point.x + plane.b * point.y + plane.c * point.z + plane.d;
}

}  // namespace

SceneGridNode::SceneGridNode(const SceneGridNode& other) { *this = other; }

SceneGridNode& SceneGridNode::operator=(const SceneGridNode& other) {
  if (this == &other) return *this;
  cellX = other.cellX;
  cellZ = other.cellZ;
  depth = other.depth;
  radius = other.radius;
  boxMinimum = other.boxMinimum;
  boxMaximum = other.boxMaximum;
  centre = other.centre;
  planes = other.planes;
  corners = other.corners;
  batches = other.batches;
  instances = other.instances;
  parent = nullptr;
  // Dropped last, so that assigning a node from one of its own descendants reads the source before
  // it is freed.
  children.reset();
  return *this;
}

void SceneGridNode::SetBox(const Vector3& minimum, const Vector3& maximum, bool groundPlanRadius) {
  boxMinimum = minimum;
  boxMaximum = maximum;
  centre = (minimum + maximum) * 0.5f;
  // Outward normals give points beyond a side a positive distance: with maximum.x 8, x = 10 gives
  // 10 - 8 = 2.
  planes = {Plane{1, 0, 0, -maximum.x}, Plane{-1, 0, 0, minimum.x}, Plane{0, 0, 1, -maximum.z},
            Plane{0, 0, -1, minimum.z}, Plane{0, 1, 0, -maximum.y}, Plane{0, -1, 0, minimum.y}};
  for (int i = 0; i < 8; ++i) {
    corners[static_cast<std::size_t>(i)] = {(i & 1) != 0 ? maximum.x : minimum.x, (i & 2) != 0 ? maximum.y : minimum.y,
                                            (i & 4) != 0 ? maximum.z : minimum.z};
  }
  // A box from (0, 0, 0) to (8, 2, 6) has half (4, 1, 3): the ground-plan radius is 5, the full
  // one about 5.1.
  Vector3 half = (maximum - minimum) * 0.5f;
  if (groundPlanRadius) half.y = 0.0f;
  radius = half.Length();
}

void SceneGridNode::Split() {
  children = std::make_unique<std::array<SceneGridNode, kChildCount>>();
  const float midX = centre.x;
  const float midZ = centre.z;
  // Per child: whether it takes the high half in x and in z.
  constexpr bool kHighX[kChildCount] = {false, true, true, false};
  constexpr bool kHighZ[kChildCount] = {true, true, false, false};
  for (int i = 0; i < kChildCount; ++i) {
    SceneGridNode& child = (*children)[static_cast<std::size_t>(i)];
    child.depth = depth + 1;
    // Holds this node's address, so the node must stay in place while it has children.
    child.parent = this;
    const Vector3 low{kHighX[i] ? midX : boxMinimum.x, boxMinimum.y, kHighZ[i] ? midZ : boxMinimum.z};
    const Vector3 high{kHighX[i] ? boxMaximum.x : midX, boxMaximum.y, kHighZ[i] ? boxMaximum.z : midZ};
    child.SetBox(low, high, true);
  }
}

bool SceneGridNode::Contains(const GridInstance& instance) const {
  for (const GridPart& part : instance.parts) {
    // The distance is 3-D even when the radius covers only x and z, so height off the centre
    // counts against the fit. An instance without parts passes.
    if (Distance(centre, part.centre) + part.radius > radius) return false;
    for (int side = 0; side < 4; ++side) {
      if (SignedDistance(planes[static_cast<std::size_t>(side)], part.centre) > 0.0f) return false;
    }
  }
  return true;
}

// Totals add to what batches already holds, so a second call without clearing counts the sections
// twice.
void SceneGridNode::BuildBatches() {
  for (const GridInstance* instance : instances) {
    for (const GridMesh& mesh : instance->meshes) {
      if ((mesh.flags & GridMesh::kNoBatches) != 0) continue;
      for (const GridSection& section : mesh.sections) {
        GridBatch* batch = nullptr;
        for (GridBatch& existing : batches) {
          if (existing.section.materialKey == section.materialKey && existing.section.secondKey == section.secondKey) {
            batch = &existing;
            break;
          }
        }
        if (batch == nullptr) batch = &batches.emplace_back(GridBatch{section, 0, 0, 0});
        batch->vertexTotal += section.vertexCount;
        batch->indexTotal += section.indexCount;
        batch->primitiveTotal += section.primitiveCount;
      }
    }
  }
}
