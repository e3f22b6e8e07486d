// A whole frame of the generated Kestrel Ridge on Mesa's llvmpipe (SDL's
// offscreen driver) with the core shader set, at 640 x 480 and 1280 x 720,
// with the program's own default settings (the profile's "Texture Filter" as
// the device takes it): MAINVIEW 3 m above the main straight looking along
// it, the scene culled, filed and drawn, and one pixel read back so that the
// time includes the rasterising. A figure to report, with no aim: llvmpipe's
// speed depends on the machine's cores.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "kestrelridgescene.h"
#include "offscreengl.h"
#include "platform/glcontext.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/vidmantables.h"

namespace {

void BM_KestrelRidgeFrameOnLlvmpipe(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  OffscreenGl gl(width, height);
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
  const PlayerFileItems defaults;
  vidman::ApplyTextureFilter(*device, defaults.textureFilter.value);
  if (track.LookAlongTheStraight(width, height) == nullptr) {
    state.SkipWithError("Kestrel Ridge has no MAINVIEW");
    return;
  }
  const auto drawFrame = [&] {
    RenderScene(*scene, false);
    return device->Gl()->ReadPixels(width / 2, height / 2, 1, 1)[0];
  };
  // The first frame compiles the shader programs: untimed.
  std::uint32_t centre = drawFrame();
  for (auto _ : state) {
    centre = drawFrame();
    benchmark::DoNotOptimize(centre);
  }
  state.counters["meshes"] = static_cast<double>(BucketEntries(*scene));
}
BENCHMARK(BM_KestrelRidgeFrameOnLlvmpipe)
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
