// Choosing the omni lights of 500 lit meshes among 64 omni lights, as one
// view's culling does (aim: under 0.5 ms for all 500). The lights stand
// along a 1 km pit straight and its grandstands; the meshes lie scattered
// over the same ground, so each reaches a handful of lights and some reach
// more than the limit of 6 (the sort runs).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/instances/instance.h"
#include "engine/lights/lightops.h"
#include "engine/lights/meshlights.h"

namespace {

constexpr int kLights = 64;
constexpr int kMeshes = 500;

// A fixed sequence of values in 0..1 (no wall clock, no library generator).
float Next(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return static_cast<float>(state >> 8) / 16777216.0f;
}

struct LitScene {
  Scene scene;
  std::vector<std::unique_ptr<Instance>> instances;
  std::vector<std::unique_ptr<Mesh>> meshes;

  LitScene() {
    std::uint32_t state = 12345u;
    for (int k = 0; k < kLights; ++k) {
      Light* lamp = nullptr;
      CreateLight(&scene, &lamp, ("LAMP" + std::to_string(k)).c_str(), Light::kOmni, 1);
      SetLightPosition(*lamp, 1000.0f * Next(state), 8.0f, 60.0f * Next(state));
      SetLightRange(*lamp, 40.0f + 20.0f * Next(state));
      if (k % 8 == 0) lamp->flags |= Light::kMoveable;
    }
    for (int k = 0; k < kMeshes; ++k) {
      auto instance = std::make_unique<Instance>(&scene);
      auto mesh = std::make_unique<Mesh>();
      mesh->instance = instance.get();
      mesh->radius = 2.0f + 8.0f * Next(state);
      mesh->worldCentre = {1000.0f * Next(state), 1.0f, 60.0f * Next(state)};
      mesh->flags |= Mesh::kWorldCentreValid | Mesh::kLit;
      instances.push_back(std::move(instance));
      meshes.push_back(std::move(mesh));
    }
  }
};

void BM_ChooseMeshLights500Among64(benchmark::State& state) {
  LitScene lit;
  std::int64_t chosen = 0;
  for (auto _ : state) {
    for (int k = 0; k < kMeshes; ++k) {
      Instance& instance = *lit.instances[static_cast<std::size_t>(k)];
      ChooseMeshLights(lit.scene, nullptr, instance, *lit.meshes[static_cast<std::size_t>(k)], lit.scene.omniLights);
      chosen += instance.lightCount;
    }
    benchmark::DoNotOptimize(chosen);
  }
  state.counters["lights per mesh"] =
      benchmark::Counter(static_cast<double>(chosen) / (static_cast<double>(state.iterations()) * kMeshes));
}
BENCHMARK(BM_ChooseMeshLights500Among64)->Unit(benchmark::kMicrosecond);

}  // namespace
