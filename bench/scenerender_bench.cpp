// A frame of the track scene on the null device: Kestrel Ridge with 20
// placeholder cars (boxes along the main straight), its MAINVIEW above the
// grid, culled into the buckets and filed into the device's bins (aim: under
// 2 ms a frame). And 10,000 sections of one material filed into one bin
// (aim: under 1 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <string>

#include "contentfolder.h"
#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/materiallibrary.h"
#include "engine/primitives/primitive.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/sceneload.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "engine/views/viewops.h"
#include "gfxdevice/shader.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "platform/process.h"

namespace {

constexpr int kCars = 20;
constexpr int kSections = 10000;

void BM_RenderKestrelRidge(benchmark::State& state) {
  const std::string previous = platform::WorkingFolder();
  platform::ChangeWorkingFolder(ContentFolder());
  RegisterActor("VEHICLE", nullptr, nullptr);
  RegisterResponse("TIMING", nullptr, nullptr);
  RegisterResponse("PITSTOP", nullptr, nullptr);
  Scene* scene = nullptr;
  if (LoadScene(nullptr, &scene, "GameData\\Locations\\KestrelRidge\\KestrelRidge.scn", Scene::kNoReport) != 0) {
    state.SkipWithError("Kestrel Ridge did not load");
  } else {
    for (int car = 0; car < kCars; ++car) {
      char name[16];
      std::snprintf(name, sizeof name, "CAR%02d", car);
      Instance* box = nullptr;
      if (CreatePrimitive(scene, &box, name, nullptr, kPrimitiveBox, 0) != 0) continue;
      SetInstancePosition(*box, -8.0f * static_cast<float>(car), 0.5f, car % 2 == 0 ? -1.5f : 1.5f);
    }
    RestoreSceneBuffers(*scene);
    View* view = FindView(scene, "MAINVIEW", nullptr);
    if (view == nullptr) {
      state.SkipWithError("Kestrel Ridge has no MAINVIEW");
    } else {
      view->flags |= View::kActive;
      view->width = 640;
      view->height = 480;
      view->centreX = 320;
      view->centreY = 240;
      // A view's position is the eye negated: the eye 3 m above the
      // straight, behind the field, looking along it.
      SetViewPosition(*view, 200.0f, -3.0f, 0.0f);
      SetViewOrientation(*view, 0.0f, -1.5707964f, 0.0f);
      for (auto _ : state) RenderScene(*scene, false);
      // What the last frame put into the buckets: a view that sees nothing
      // would make the time meaningless.
      std::size_t drawn = 0;
      for (const SceneBucket& bucket : scene->buckets) drawn += bucket.entries.size();
      state.counters["meshes"] = static_cast<double>(drawn);
    }
    UnloadScene(nullptr, scene);
  }
  ClearMaterialLibrary(GlobalMaterialLibrary(), true);
  ClearActorRegistry();
  platform::ChangeWorkingFolder(previous);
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
