// The scene engine's flat drawing and texture lookup. Targets: FindTexture
// among 2,000 listed textures under 200 ns; 500 screen quads uploaded and
// drawn a frame under 200 us on the null device (the same on GL reported).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/polygons/polygonops.h"
#include "engine/textures/texturelist.h"
#include "engine/textures/textureops.h"
#include "offscreengl.h"

namespace {

constexpr int kTextures = 2000;
constexpr int kQuads = 500;

void FindTextureAmongTwoThousand(benchmark::State& state) {
  std::vector<std::string> names;
  for (int n = 0; n < kTextures; ++n) {
    names.push_back("track\\surface_" + std::to_string(n) + ".dds");
    Texture* texture = nullptr;
    // The pointer is not kept: lookups go by name, and ReleaseAllTextures ends them all together.
    CreateTexture(&texture, names.back().c_str(), 0, 0, 0, 1, Surface::kSystemTexture, 0);
  }
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindTexture(names[static_cast<std::size_t>(n)].c_str()));
    // 997 shares no factor with 2,000, so the walk (0, 997, 1994, 991, ...) visits every name once
    // before repeating and never asks for neighbours in a row.
    n = (n + 997) % kTextures;
  }
  ReleaseAllTextures();
  state.SetItemsProcessed(state.iterations());
}

std::vector<Polygon*> MakeQuads() {
  std::vector<Polygon*> quads;
  for (int n = 0; n < kQuads; ++n) {
    Polygon* polygon = nullptr;
    CreatePolygon(&polygon, Polygon::kScreenVertexType, nullptr, 0, 0, 0);
    // Cells of 16 x 9 pixels, 20 to a row, hold quads of 15 x 8, so none overlap. Quad 499 is
    // column 19 of row 24, at (304, 216).
    const auto x = static_cast<float>(n % 20 * 16), y = static_cast<float>(n / 20 * 9);
    SetScreenVertex(*polygon, 0, x, y, 0, 0, 0, 0xFF808080u);
    SetScreenVertex(*polygon, 1, x, y + 8, 0, 0, 1, 0xFF808080u);
    SetScreenVertex(*polygon, 2, x + 15, y + 8, 0, 1, 1, 0xFF808080u);
    SetScreenVertex(*polygon, 3, x + 15, y, 0, 1, 0, 0xFF808080u);
    quads.push_back(polygon);
  }
  return quads;
}

// Takes no device, so a caller that wants GL must have made its device first and keep it alive
// until the polygons are destroyed here.
void DrawQuads(benchmark::State& state) {
  const std::vector<Polygon*> quads = MakeQuads();
  for (auto _ : state) {
    for (Polygon* quad : quads) DrawPolygon(*quad, nullptr, nullptr, 0);
  }
  DestroyAllPolygons();
  // Items are single quads, while the time reported is that of a frame of 500.
  state.SetItemsProcessed(state.iterations() * kQuads);
}

void FiveHundredScreenQuadsOnTheNullDevice(benchmark::State& state) { DrawQuads(state); }

void FiveHundredScreenQuadsOnGl(benchmark::State& state) {
  OffscreenGl gl;
  vornOpenGL* device = gl.DeviceOrSkip(state);
  if (device == nullptr) return;
  DrawQuads(state);
}

}  // namespace

BENCHMARK(FindTextureAmongTwoThousand);
BENCHMARK(FiveHundredScreenQuadsOnTheNullDevice)->Unit(benchmark::kMicrosecond);
BENCHMARK(FiveHundredScreenQuadsOnGl)->Unit(benchmark::kMicrosecond);
