// A frame of the track scene on the null device: Kestrel Ridge with 20
// placeholder cars (boxes along the main straight), its MAINVIEW above the
// grid, culled into the buckets and filed into the device's bins (aim: under
// 2 ms a frame). And 10,000 sections of one material filed into one bin
// (aim: under 1 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/materiallibrary.h"
#include "engine/primitives/primitive.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "engine/views/viewops.h"
#include "gfxdevice/shader.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "kestrelridgescene.h"

namespace {

constexpr int kCars = 20;
constexpr int kSections = 10000;

void BM_RenderKestrelRidge(benchmark::State& state) {
  KestrelRidgeScene track;
  Scene* scene = track.GetScene();
  if (scene == nullptr) {
    state.SkipWithError("Kestrel Ridge did not load");
    return;
  }
  for (int car = 0; car < kCars; ++car) {
    char name[16];
    std::snprintf(name, sizeof name, "CAR%02d", car);
    Instance* box = nullptr;
    if (CreatePrimitive(scene, &box, name, nullptr, kPrimitiveBox, 0) != 0) continue;
    SetInstancePosition(*box, -8.0f * static_cast<float>(car), 0.5f, car % 2 == 0 ? -1.5f : 1.5f);
  }
  RestoreSceneBuffers(*scene);
  if (track.LookAlongTheStraight(640, 480) == nullptr) {
    state.SkipWithError("Kestrel Ridge has no MAINVIEW");
    return;
  }
  for (auto _ : state) RenderScene(*scene, false);
  state.counters["meshes"] = static_cast<double>(BucketEntries(*scene));
}
BENCHMARK(BM_RenderKestrelRidge)->Unit(benchmark::kMicrosecond);

void BM_FileSectionsIntoOneBin(benchmark::State& state) {
  vornGraphicsDevice device;
  device.CreateShaderResources();
  Shader* shader = device.FindShader(vornGraphicsDevice::kBuiltInShader);
  Material material;
  std::deque<DeviceSection> sections(kSections);
  for (DeviceSection& section : sections) {
    section.shader = shader;
    section.material = &material;
    section.passIndex = 2;
  }
  for (auto _ : state) {
    for (DeviceSection& section : sections) device.FileSection(section);
    state.PauseTiming();
    device.ClearSceneState(nullptr);
    material.passUse[2].registeredWithShader = false;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FileSectionsIntoOneBin)->Unit(benchmark::kMicrosecond);

}  // namespace
