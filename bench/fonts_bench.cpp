// Text on the null device (aims: 40 strings of 50 characters drawn in under
// 0.5 ms of processor time; a type face rasterised into a 2048 texture in
// under 100 ms) and the viewed car's dashboard update (under 100 us).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/fonts/fontops.h"
#include "engine/polygons/polygonops.h"
#include "engine/textures/textureops.h"
#include "foundation/engine/texture.h"
#include "vehiclegfx/cockpit.h"

namespace {

// The font is loaded once, outside the timing. Each round then draws 40 rows, 10 pixels apart from
// y = 0 to 390, which makes 2,000 characters.
void BM_FortyStrings(benchmark::State& state) {
  Font* font = nullptr;
  if (LoadFont("DejaVu Sans.ttf", 12, 0, 0xFFFFFFFFu, 0, 0x8010, &font) != 0) {
    state.SkipWithError("no face");
    return;
  }
  const std::string text(50, 'x');
  for (auto _ : state) {
    for (int n = 0; n < 40; ++n) benchmark::DoNotOptimize(DrawString(font, text.c_str(), 10, 10 * n, nullptr, nullptr, 0));
  }
  ReleaseAllFonts();
  DestroyAllPolygons();
  ReleaseAllTextures();
}
BENCHMARK(BM_FortyStrings)->Unit(benchmark::kMicrosecond);

// Load and release are timed together, and the font is given back each round so that the next one
// has to load it again.
void BM_RasteriseLargeFace(benchmark::State& state) {
  for (auto _ : state) {
    Font* font = nullptr;
    benchmark::DoNotOptimize(LoadFont("DejaVu Sans.ttf", 60, 0, 0xFFFFFFFFu, 0, 0x8010, &font));
    ReleaseFont(font);
  }
  ReleaseAllTextures();
}
BENCHMARK(BM_RasteriseLargeFace)->Unit(benchmark::kMillisecond);

void BM_CockpitUpdateDisplays(benchmark::State& state) {
  Cockpit cockpit;
  // The bound is inclusive: kLcd is the last display and gets its own font and a 256 by 128 target
  // like the others.
  for (std::int32_t n = 0; n <= CockpitInfo::kLcd; ++n) {
    DisplaySlot& slot = cockpit.slots[static_cast<std::size_t>(n)];
    LoadFont("DejaVu Sans Mono.ttf", 12, 0, 0xFFFFFFFFu, 0, 0x8010, &slot.font);
    CreateTexture(&slot.target, ("DISPLAY" + std::to_string(n)).c_str(), 256, 128, 8, 1, Surface::kSystemTexture, 0);
  }
  // The slots were filled by hand above, so the flag is set by hand too.
  cockpit.loaded = true;
  CockpitFrame frame;
  frame.gear = 4;
  frame.page = 5;
  // The same frame is passed every round, so the figure is for displays whose values do not
  // change.
  for (auto _ : state) cockpit.UpdateDisplays(frame);
  // The cockpit goes first, since its slots still point to the fonts and textures released after
  // it.
  cockpit.Release();
  ReleaseAllFonts();
  DestroyAllPolygons();
  ReleaseAllTextures();
}
BENCHMARK(BM_CockpitUpdateDisplays)->Unit(benchmark::kMicrosecond);

}  // namespace
