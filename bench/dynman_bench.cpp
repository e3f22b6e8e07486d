// The cost of one simulated second of a full field: 104 computer cars and
// the player's car stepped by the dynamics manager at 60 frames a second.
// Target: well under a tenth of the second it simulates.
#include <benchmark/benchmark.h>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

class BenchClock : public VidManService {
 public:
  BenchClock() : VidManService("VidMan") {}
  double SessionClock() const override { return clock; }
  double clock = 0.0;
};

void BM_FullFieldSecond(benchmark::State& state) {
  BenchClock clock;
  LinkRegistration<VidManService> clockLink(clock);
  DynMan dynMan;
  dynMan.Enter();
  for (std::int32_t id = 0; id < DynMan::kRaceSlots; ++id) dynMan.GetSlot(id)->vehicle.SetHoldState(id == 0 ? 0 : 1, false);
  dynMan.SetPlayerVehicle(0);
  dynMan.RebuildActiveList();
  dynMan.Restart();
  int frame = 0;
  for (auto _ : state) {
    for (int n = 0; n < 60; ++n) {
      clock.clock = ++frame / 60.0;
      dynMan.Update();
    }
  }
  state.SetItemsProcessed(state.iterations() * DynMan::kStepsPerSecond);
}

BENCHMARK(BM_FullFieldSecond);

}  // namespace
