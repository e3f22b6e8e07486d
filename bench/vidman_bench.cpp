// The video manager's frame step without a device to present to (the
// target: under 20 microseconds): keys, time scale, pause, the clock and the
// detail factor, on the real clock.
#include <benchmark/benchmark.h>

#include "foundation/base/link.h"
#include "foundation/engine/enginetimer.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/vidman.h"

namespace {

void BM_VidManUpdate(benchmark::State& state) {
  PlayerFileItems items;
  LinkRegistration<PlayerFileItems> itemsLink{items};
  items.autoDetailFramerate.Set(60);
  CreateEngineTimers();
  VidMan vidMan;
  vidMan.Restart();
  for (auto _ : state) {
    vidMan.Update();
    benchmark::DoNotOptimize(vidMan.SessionClock());
  }
  FreeEngineTimers();
}

BENCHMARK(BM_VidManUpdate);

}  // namespace
