#pragma once
// A scene's culling grid: 4 x 4 cells over the ground plan (x and z), each
// listing the instances with vertices in it, so a view walks at most 16 cells
// instead of testing every instance. The same code builds a quadtree with
// per-node material batches when the scene asks for that instead.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gfxdevice/scenegridnode.h"

struct View;

class SceneGrid {
 public:
  static constexpr int kDimension = 4;
  static constexpr int kDepth = 2;
  static constexpr std::uint32_t kGridMode = 0x1;  // clear: the quadtree

  // Builds the grid (mode bit 0 set) or the quadtree over the instances;
  // nothing when the slot already holds one or there are no instances.
  static void BuildCullGrid(std::unique_ptr<SceneGrid>& slot, std::span<GridInstance* const> instances,
                            std::uint32_t mode);
  // Empties the cells and deletes the grid.
  static void FreeCullGrid(std::unique_ptr<SceneGrid>& slot);

  // Walks the cells under the box around the view's frustum (placed in the
  // world by the view's camera matrix) and adds each instance met for the
  // first time this frame to visible; the stamp frame + 1 marks it as met.
  void CollectForView(const View& view, std::int32_t frame, std::vector<GridInstance*>& visible) const;

  const SceneGridNode& Cell(int ix, int iz) const { return cells_[static_cast<std::size_t>(ix * kDimension + iz)]; }
  const SceneGridNode* Root() const { return root_.get(); }
  Vector3 Minimum() const { return minimum_; }
  Vector3 Maximum() const { return maximum_; }
  float CellSizeX() const { return cellSizeX_; }
  float CellSizeZ() const { return cellSizeZ_; }

 private:
  void BuildQuadtree(std::span<GridInstance* const> instances);
  void BuildCells(std::span<GridInstance* const> instances);
  // The cell index of a coordinate along one axis, held to 0 .. dimension - 1;
  // a zero-sized axis maps everything to 0.
  int CellIndex(float value, float minimum, float cellSize) const;
  bool AnyVertexInCell(const GridInstance& instance, int ix, int iz) const;

  Vector3 minimum_;
  Vector3 maximum_;
  float cellSizeX_ = 0.0f;
  float cellSizeZ_ = 0.0f;
  std::unique_ptr<SceneGridNode> root_;
  std::array<SceneGridNode, kDimension * kDimension> cells_{};
};
