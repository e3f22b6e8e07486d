// A whole 640 x 480 frame of the generated Kestrel Ridge on Mesa's llvmpipe
// (SDL's offscreen driver) with the core shader set: MAINVIEW 3 m above the
// main straight looking along it, the scene culled, filed and drawn, and one
// pixel read back so that the time includes the rasterising. A figure to
// report, with no aim: llvmpipe's speed depends on the machine's cores.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "kestrelridgescene.h"
#include "offscreengl.h"
#include "platform/glcontext.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

void BM_KestrelRidgeFrameOnLlvmpipe(benchmark::State& state) {
  OffscreenGl gl(kWidth, kHeight);
  vornOpenGL* device = gl.DeviceOrSkip(state);
  if (device == nullptr) return;
  if (!gl.UseCoreShaders(ContentFolder() + "GameData/Shared/CORESHADERS.MAS")) {
    state.SkipWithError("the core shader set did not load");
    return;
  }
  KestrelRidgeScene track;
  Scene* scene = track.GetScene();
  if (scene == nullptr) {
    state.SkipWithError("Kestrel Ridge did not load");
    return;
  }
  RestoreSceneBuffers(*scene);
  if (track.LookAlongTheStraight(kWidth, kHeight) == nullptr) {
    state.SkipWithError("Kestrel Ridge has no MAINVIEW");
    return;
  }
  const auto drawFrame = [&] {
    RenderScene(*scene, false);
    return device->Gl()->ReadPixels(kWidth / 2, kHeight / 2, 1, 1)[0];
  };
  // The first frame compiles the shader programs: untimed.
  std::uint32_t centre = drawFrame();
  for (auto _ : state) {
    centre = drawFrame();
    benchmark::DoNotOptimize(centre);
  }
  state.counters["meshes"] = static_cast<double>(BucketEntries(*scene));
}
BENCHMARK(BM_KestrelRidgeFrameOnLlvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
