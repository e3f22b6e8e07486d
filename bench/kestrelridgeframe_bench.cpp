// A whole 640 x 480 frame of the generated Kestrel Ridge on Mesa's llvmpipe
// (SDL's offscreen driver) with the core shader set: MAINVIEW 3 m above the
// main straight looking along it, the scene culled, filed and drawn, and one
// pixel read back so that the time includes the rasterising. A figure to
// report, with no aim: llvmpipe's speed depends on the machine's cores.
#include <benchmark/benchmark.h>

#include <string>

#include "contentfolder.h"
#include "engine/materials/materiallibrary.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/sceneload.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "engine/views/viewops.h"
#include "offscreengl.h"
#include "platform/glcontext.h"
#include "platform/process.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

void DrawFrames(benchmark::State& state, Scene& scene, vornOpenGL& device) {
  View* view = FindView(&scene, "MAINVIEW", nullptr);
  if (view == nullptr) {
    state.SkipWithError("Kestrel Ridge has no MAINVIEW");
    return;
  }
  view->flags |= View::kActive;
  view->width = kWidth;
  view->height = kHeight;
  view->centreX = kWidth / 2;
  view->centreY = kHeight / 2;
  // The position is the eye negated.
  SetViewPosition(*view, 200.0f, -3.0f, 0.0f);
  SetViewOrientation(*view, 0.0f, -1.5707964f, 0.0f);
  // The first frame compiles the shader programs: untimed.
  RenderScene(scene, false);
  std::uint32_t centre = device.Gl()->ReadPixels(kWidth / 2, kHeight / 2, 1, 1)[0];
  for (auto _ : state) {
    RenderScene(scene, false);
    centre = device.Gl()->ReadPixels(kWidth / 2, kHeight / 2, 1, 1)[0];
    benchmark::DoNotOptimize(centre);
  }
  std::size_t drawn = 0;
  for (const SceneBucket& bucket : scene.buckets) drawn += bucket.entries.size();
  state.counters["meshes"] = static_cast<double>(drawn);
}

void BM_KestrelRidgeFrameOnLlvmpipe(benchmark::State& state) {
  OffscreenGl gl(kWidth, kHeight);
  vornOpenGL* device = gl.DeviceOrSkip(state);
  if (device == nullptr) return;
  if (!gl.UseCoreShaders(ContentFolder() + "Shaders/CORESHADERS.MAS")) {
    state.SkipWithError("the core shader set did not load");
    return;
  }
  const std::string previous = platform::WorkingFolder();
  platform::ChangeWorkingFolder(ContentFolder());
  RegisterActor("VEHICLE", nullptr, nullptr);
  RegisterResponse("TIMING", nullptr, nullptr);
  RegisterResponse("PITSTOP", nullptr, nullptr);
  Scene* scene = nullptr;
  if (LoadScene(nullptr, &scene, "GameData\\Locations\\KestrelRidge\\KestrelRidge.scn", Scene::kNoReport) != 0) {
    state.SkipWithError("Kestrel Ridge did not load");
  } else {
    RestoreSceneBuffers(*scene);
    DrawFrames(state, *scene, *device);
    UnloadScene(nullptr, scene);
  }
  ClearMaterialLibrary(GlobalMaterialLibrary(), true);
  ClearActorRegistry();
  platform::ChangeWorkingFolder(previous);
}
BENCHMARK(BM_KestrelRidgeFrameOnLlvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
