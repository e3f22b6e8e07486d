/*
 * Sorts a scene's instances by place, either into a flat grid of cells over x and z or into a
 * quadtree. BuildCullGrid boxes the whole scene and picks one of the two; FreeCullGrid must empty
 * the slot before another build can take effect. CollectForView reads only the cells, which
 * BuildCells alone fills. The lists hold plain pointers, so the instances must outlive the grid,
 * and their visibilityStamp is shared by every view that collects them.
 */
#include "gfxdevice/scenegrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/engine/scenerecords.h"

namespace {

// The box over every mesh's bounding corners of every instance.
void SceneBox(std::span<GridInstance* const> instances, Vector3& minimum, Vector3& maximum) {
  constexpr float kBig = std::numeric_limits<float>::max();
  minimum = {kBig, kBig, kBig};
  maximum = {-kBig, -kBig, -kBig};
  for (const GridInstance* instance : instances) {
    for (const GridMesh& mesh : instance->meshes) {
      for (const Vector3& corner : mesh.corners) {
        minimum = {std::min(minimum.x, corner.x), std::min(minimum.y, corner.y), std::min(minimum.z, corner.z)};
        maximum = {std::max(maximum.x, corner.x), std::max(maximum.y, corner.y), std::max(maximum.z, corner.z)};
      }
    }
  }
  // With no corner seen, the minimum is still above the maximum; a zero box keeps those huge
  // values out of the cell arithmetic.
  if (minimum.x > maximum.x) minimum = maximum = Vector3{};  // no meshes at all
}

// Hands each instance to the first child that contains it and keeps the rest, such as one
// straddling two children, in this node. The batches are built last, once the node's list holds
// only what stays.
void PushDown(SceneGridNode& node) {
  if (node.depth < SceneGrid::kDepth) {
    node.Split();
    std::vector<GridInstance*> staying;
    for (GridInstance* instance : node.instances) {
      SceneGridNode* home = nullptr;
      for (SceneGridNode& child : *node.children) {
        if (child.Contains(*instance)) {
          home = &child;
          break;
        }
      }
      (home != nullptr ? home->instances : staying).push_back(instance);
    }
    node.instances = std::move(staying);
    for (SceneGridNode& child : *node.children) PushDown(child);
  }
  node.BuildBatches();
}

// Splits without handing out instances: the grid needs just the leaf boxes.
void SplitDown(SceneGridNode& node) {
  if (node.depth >= SceneGrid::kDepth) return;
  node.Split();
  for (SceneGridNode& child : *node.children) SplitDown(child);
}

template <typename Visit>
void ForEachLeaf(SceneGridNode& node, const Visit& visit) {
  if (!node.children) {
    visit(node);
    return;
  }
  for (SceneGridNode& child : *node.children) ForEachLeaf(child, visit);
}

}  // namespace

void SceneGrid::BuildCullGrid(std::unique_ptr<SceneGrid>& slot, std::span<GridInstance* const> instances,
                              std::uint32_t mode) {
  if (slot || instances.empty()) return;
  auto grid = std::make_unique<SceneGrid>();
  grid->root_ = std::make_unique<SceneGridNode>();
  Vector3 minimum, maximum;
  SceneBox(instances, minimum, maximum);
  grid->root_->SetBox(minimum, maximum, false);
  if ((mode & kGridMode) != 0) {
    grid->BuildCells(instances);
  } else {
    grid->BuildQuadtree(instances);
  }
  // The slot is filled only after the build is complete, so an exception on the way leaves it
  // empty.
  slot = std::move(grid);
}

void SceneGrid::FreeCullGrid(std::unique_ptr<SceneGrid>& slot) {
  if (!slot) return;
  slot->root_.reset();
  for (SceneGridNode& cell : slot->cells_) cell.instances.clear();
  slot.reset();
}

void SceneGrid::BuildQuadtree(std::span<GridInstance* const> instances) {
  for (GridInstance* instance : instances) {
    if ((instance->flags & GridInstance::kNotInQuadtree) == 0) root_->instances.push_back(instance);
  }
  PushDown(*root_);
}

// With minimum -10 and cell size 5, value 3 gives floor(13 / 5) = 2, and the far edge 10 gives 4,
// held to 3. The negated tests also send NaN to 0, and limiting the float before the cast keeps
// huge values within int range.
int SceneGrid::CellIndex(float value, float minimum, float cellSize) const {
  if (!(cellSize > 0.0f)) return 0;
  const float index = std::floor((value - minimum) / cellSize);
  if (!(index >= 0.0f)) return 0;
  return std::min(static_cast<int>(std::min(index, static_cast<float>(kDimension))), kDimension - 1);
}

// Uses the same CellIndex as the grid itself, so a vertex on a shared border counts for exactly
// one cell. An instance with vertices in cells 0 and 2 alone is not listed in cell 1.
bool SceneGrid::AnyVertexInCell(const GridInstance& instance, int ix, int iz) const {
  for (const GridMesh& mesh : instance.meshes) {
    if ((mesh.flags & GridMesh::kNoCellVertices) != 0) continue;
    for (const Vector3& vertex : mesh.vertices) {
      if (CellIndex(vertex.x, minimum_.x, cellSizeX_) == ix && CellIndex(vertex.z, minimum_.z, cellSizeZ_) == iz) {
        return true;
      }
    }
  }
  return false;
}

void SceneGrid::BuildCells(std::span<GridInstance* const> instances) {
  SplitDown(*root_);
  minimum_ = root_->boxMinimum;
  maximum_ = root_->boxMaximum;
  cellSizeX_ = std::fabs(maximum_.x - minimum_.x) / kDimension;
  cellSizeZ_ = std::fabs(maximum_.z - minimum_.z) / kDimension;
  // Each leaf lands in the cell of its centre (along a zero-sized axis all
  // leaves share index 0).
  ForEachLeaf(*root_, [&](SceneGridNode& leaf) {
    const int ix = CellIndex(leaf.centre.x, minimum_.x, cellSizeX_);
    const int iz = CellIndex(leaf.centre.z, minimum_.z, cellSizeZ_);
    SceneGridNode& cell = cells_[static_cast<std::size_t>(ix * kDimension + iz)];
    // Copying the leaf replaces the cell's instance list too, so this pass has to finish before
    // instances are listed below.
    cell = leaf;
    cell.cellX = ix;
    cell.cellZ = iz;
  });
  for (GridInstance* instance : instances) {
    Vector3 low, high;
    // The box only narrows the cells to test; the vertices decide. An instance without meshes gets
    // the zero box but has no vertex to list it by.
    SceneBox(std::span<GridInstance* const>(&instance, 1), low, high);
    const int firstX = CellIndex(low.x, minimum_.x, cellSizeX_);
    const int lastX = CellIndex(high.x, minimum_.x, cellSizeX_);
    const int firstZ = CellIndex(low.z, minimum_.z, cellSizeZ_);
    const int lastZ = CellIndex(high.z, minimum_.z, cellSizeZ_);
    for (int ix = firstX; ix <= lastX; ++ix) {
      for (int iz = firstZ; iz <= lastZ; ++iz) {
        std::vector<GridInstance*>& listed = cells_[static_cast<std::size_t>(ix * kDimension + iz)].instances;
        // Guards against an instance that appears twice in the input.
        if (std::find(listed.begin(), listed.end(), instance) != listed.end()) continue;
        if (!AnyVertexInCell(*instance, ix, iz)) continue;
        listed.push_back(instance);
        // Moves a stamp of -1 to 0 once the instance is in some cell; other stamps are kept.
        if (instance->visibilityStamp == -1) instance->visibilityStamp = 0;
      }
    }
  }
  root_.reset();  // the cells keep copies of the leaves
}

// Takes the frustum's eight corners into the world and keeps their x and z extent, since the cells
// ignore height. The angles are full angles in radians, hence the halves. The result is generous:
// it can include instances outside the frustum itself.
void SceneGrid::CollectForView(const View& view, std::int32_t frame, std::vector<GridInstance*>& visible) const {
  const float nearX = view.nearDistance * std::tan(view.fovHorizontal * 0.5f);
  const float nearY = view.nearDistance * std::tan(view.fovVertical * 0.5f);
  const float farX = view.farDistance * std::tan(view.fovHorizontal * 0.5f);
  const float farY = view.farDistance * std::tan(view.fovVertical * 0.5f);
  float lowX = std::numeric_limits<float>::max(), lowZ = lowX;
  float highX = -lowX, highZ = -lowX;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: i = 5 has bits 4 and 1 set, which is the far plane, right
    // side, lower edge.
    const bool far = (i & 4) != 0;
    const float sx = (i & 1) != 0 ? 1.0f : -1.0f;
    const float sy = (i & 2) != 0 ? 1.0f : -1.0f;
    const Vector3 local{sx * (far ? farX : nearX), sy * (far ? farY : nearY), far ? view.farDistance : view.nearDistance};
    Vector3 world;
    Matrix4::TransformPoint(local, world, view.cameraMatrix);
    lowX = std::min(lowX, world.x);
    highX = std::max(highX, world.x);
    lowZ = std::min(lowZ, world.z);
    highZ = std::max(highZ, world.z);
  }
  // A box wholly beyond one side of the grid covers no cell.
  if (highX < minimum_.x || lowX > maximum_.x || highZ < minimum_.z || lowZ > maximum_.z) return;
  // CellIndex clamps, so without the return above a box past the grid would land in its border
  // cells.
  const int firstX = CellIndex(lowX, minimum_.x, cellSizeX_);
  const int lastX = CellIndex(highX, minimum_.x, cellSizeX_);
  const int firstZ = CellIndex(lowZ, minimum_.z, cellSizeZ_);
  const int lastZ = CellIndex(highZ, minimum_.z, cellSizeZ_);
  // Adding 1 makes frame 0 stamp 1, above the 0 set when the cells were built.
  const std::int32_t stamp = frame + 1;
  for (int ix = firstX; ix <= lastX; ++ix) {
    for (int iz = firstZ; iz <= lastZ; ++iz) {
      for (GridInstance* instance : Cell(ix, iz).instances) {
        // Skips an instance already met in another cell or by an earlier view of this frame. Frame
        // numbers must rise between frames, or stamped instances stay out.
        if (instance->visibilityStamp >= stamp) continue;
        instance->visibilityStamp = stamp;
        visible.push_back(instance);
      }
    }
  }
}
