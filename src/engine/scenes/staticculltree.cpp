/*
 * Builds a culling grid over a scene's static instances and turns the grid's answers back into
 * instances. Records, pointers and instances run in the same order, and that shared index links a
 * grid record to its instance. The tree belongs to the scene from the build until it is freed.
 */
#include "engine/scenes/staticculltree.h"

#include "engine/instances/instance.h"
#include "gfxdevice/gridinstance.h"
#include "gfxdevice/scenegrid.h"

struct StaticCullTree {
  std::vector<GridInstance> records;
  // These point into records, which must therefore not grow or move once they are filled.
  std::vector<GridInstance*> pointers;
  std::vector<Instance*> instances;  // in the order of the records
  std::unique_ptr<SceneGrid> grid;
};

namespace {

// What the grid reads of one static instance: each mesh's corners and
// vertices (a static instance's geometry is in world space already).
GridInstance GridRecordOf(Instance& instance) {
  GridInstance record;
  record.owner = &instance;
  for (const auto& mesh : instance.meshes) {
    GridMesh gridMesh;
    for (int c = 0; c < 8; ++c) gridMesh.corners[static_cast<std::size_t>(c)] = mesh->box[c];
    for (const MeshSection& section : mesh->sections)
      for (std::int32_t v = 0; v < section.vertexCount; ++v) gridMesh.vertices.push_back(section.Position(v));
    record.meshes.push_back(std::move(gridMesh));
  }
  return record;
}

}  // namespace

void BuildStaticCullTree(Scene& scene) {
  // Building again replaces the earlier tree, and an empty static list leaves the scene with none.
  FreeStaticCullTree(scene);
  if (scene.staticInstances.empty()) return;
  auto tree = std::make_unique<StaticCullTree>();
  tree->records.reserve(scene.staticInstances.size());
  for (Instance* instance : scene.staticInstances) tree->records.push_back(GridRecordOf(*instance));
  tree->instances = scene.staticInstances;
  // Addresses are taken only after the last record is in place.
  for (GridInstance& record : tree->records) tree->pointers.push_back(&record);
  SceneGrid::BuildCullGrid(tree->grid, tree->pointers, SceneGrid::kGridMode);
  scene.staticCullTree = tree.release();
}

void FreeStaticCullTree(Scene& scene) {
  if (scene.staticCullTree == nullptr) return;
  // The grid goes before the records it was built over.
  SceneGrid::FreeCullGrid(scene.staticCullTree->grid);
  delete scene.staticCullTree;
  scene.staticCullTree = nullptr;
}

std::vector<Instance*> CollectStaticCullTree(StaticCullTree& tree, const View& view, std::int32_t frame) {
  std::vector<Instance*> instances;
  if (!tree.grid) return instances;
  std::vector<GridInstance*> visible;
  tree.grid->CollectForView(view, frame, visible);
  instances.reserve(visible.size());
  // The record's offset in the array is its index: the record at data() + 3 stands for
  // instances[3].
  for (const GridInstance* record : visible)
    instances.push_back(tree.instances[static_cast<std::size_t>(record - tree.records.data())]);
  return instances;
}
