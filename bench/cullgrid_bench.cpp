// The scene culling grid: what one view's collection costs over a scene of
// 5,000 instances (target: under 20 us per view).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/engine/scenerecords.h"
#include "gfxdevice/scenegrid.h"

namespace {

// Instances of 2 m boxes scattered over a 1 km square by a fixed pattern.
std::vector<GridInstance> Scatter(int count) {
  std::vector<GridInstance> instances(static_cast<std::size_t>(count));
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (GridInstance& instance : instances) {
    const float x = static_cast<float>(next() % 1000), z = static_cast<float>(next() % 1000);
    GridMesh mesh;
    for (int i = 0; i < 8; ++i) {
      mesh.corners[static_cast<std::size_t>(i)] = {x + ((i & 1) ? 2.0f : 0.0f), (i & 2) ? 2.0f : 0.0f, z + ((i & 4) ? 2.0f : 0.0f)};
    }
    mesh.vertices.assign(mesh.corners.begin(), mesh.corners.end());
    instance.meshes.push_back(std::move(mesh));
  }
  return instances;
}

void BM_CollectForView(benchmark::State& state) {
  std::vector<GridInstance> instances = Scatter(5000);
  std::vector<GridInstance*> pointers;
  for (GridInstance& instance : instances) pointers.push_back(&instance);
  std::unique_ptr<SceneGrid> grid;
  SceneGrid::BuildCullGrid(grid, pointers, SceneGrid::kGridMode);
  // A driver's view: 300 m deep, 90 degrees wide, from the scene's middle.
  View view;
  view.fovHorizontal = view.fovVertical = 1.5707963f;
  view.nearDistance = 0.5f;
  view.farDistance = 300.0f;
  view.cameraMatrix.m[3][0] = 500.0f;
  view.cameraMatrix.m[3][2] = 500.0f;
  std::vector<GridInstance*> visible;
  visible.reserve(instances.size());
  std::int32_t frame = 0;
  for (auto _ : state) {
    visible.clear();
    grid->CollectForView(view, frame++, visible);
    benchmark::DoNotOptimize(visible.data());
  }
  state.counters["visible"] = static_cast<double>(visible.size());
}
BENCHMARK(BM_CollectForView)->Unit(benchmark::kMicrosecond);

}  // namespace
