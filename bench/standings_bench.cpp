// The standings of a full field: 104 cars of a race in its running order,
// spread along a 5 km lap of waypoints and moving between two calls.
// Targets (one core): a standings tick (lap distances, sort, place table,
// message) below 30 us; a frame between ticks below 5 us.
#include <benchmark/benchmark.h>

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrolrig.h"
#include "straighttrackpath.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

class BenchClock : public VidManService {
 public:
  BenchClock() : VidManService("VidMan") {}
  double FrameTime() const override { return 1.0 / 90.0; }
};

struct FullField : RaceControlRig {
  FullField() {
    game.networkRole = 3;
    game.sessionType = Game::kRace1;
    game.sessionPhase = 5;
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
    for (std::int32_t id = 0; id < DynMan::kRaceSlots; ++id) dynMan.GetSlot(id)->vehicle.SetHoldState(1, false);
    dynMan.RebuildActiveList();
    for (std::int32_t id = 0; id < DynMan::kRaceSlots; ++id) {
      VehicleRules& car = *rules.Find(id);
      car.lapsCompleted = 7 + id % 3;
    }
    Move(0);
  }
  // The field moves on: the running order changes between two ticks.
  void Move(int step) {
    for (std::int32_t id = 0; id < DynMan::kRaceSlots; ++id) {
      const auto x = static_cast<float>((id * 37 + step * 13 * (1 + id % 4)) % 4990);
      dynMan.GetSlot(id)->vehicle.position = {x, 0.0f, 1.0f};
      rules.Find(id)->sector = x < 1500.0f ? 0 : (x < 3200.0f ? 1 : 2);
    }
  }

  BenchClock clock;
  LinkRegistration<VidManService> clockLink{clock};
  StraightTrackPath path{5000.0f, 1500.0f, 3200.0f};
  LinkRegistration<TrackPath> pathLink{path};
  LinkRegistration<SlotRulesFactory> rulesMaker{rules};
  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};
};

void BM_StandingsTick(benchmark::State& state) {
  FullField field;
  int step = 0;
  for (auto _ : state) {
    field.Move(++step);
    field.steward.places.timer = 0.0f;
    field.steward.UpdateStandings();
    field.events.Reset();
  }
  benchmark::DoNotOptimize(field.steward.places.slots);
}

void BM_StandingsFrameBetweenTicks(benchmark::State& state) {
  FullField field;
  int step = 0;
  for (auto _ : state) {
    field.Move(++step);
    field.steward.places.timer = 1.0f;
    field.steward.UpdateStandings();
  }
  benchmark::DoNotOptimize(field.steward.places.slots);
}

BENCHMARK(BM_StandingsTick);
BENCHMARK(BM_StandingsFrameBetweenTicks);

}  // namespace
