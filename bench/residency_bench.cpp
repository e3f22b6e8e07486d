// Texture residency on the GL device. Target: MakeTextureResident of a
// texture whose video copy is up to date (the common case of every draw)
// costs under 50 ns.
#include <benchmark/benchmark.h>

#include "offscreengl.h"

namespace {

void MakeTextureResidentOfAResidentTexture(benchmark::State& state) {
  OffscreenGl gl;
  vornOpenGL* device = gl.DeviceOrSkip(state);
  if (device == nullptr) return;
  Surface texture;
  texture.kind = Surface::kSystemTexture;
  texture.width = texture.height = 64;
  texture.formatCode = 8;
  texture.bitsPerPixel = 32;
  if (device->CreateSurfaceObjects(&texture, 0) != 0 || device->MakeTextureResident(&texture) != 1) {
    state.SkipWithError("the texture cannot be made resident");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(device->MakeTextureResident(&texture));
  device->ReleaseSurfaceObjects(&texture);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(MakeTextureResidentOfAResidentTexture);
