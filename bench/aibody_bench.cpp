// The body model of computer-driven cars at full field: 104 cars on a
// generated ground of 200,000 triangles, one 40 Hz tick with two passes
// each. Target: under 1 ms on one core. Also reported: one build of a car's
// AI performance tables.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/services/scene.h"
#include "bodysample.h"
#include "triangleground.h"
#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

class BenchClock : public VidManService {
 public:
  BenchClock() : VidManService("VidMan") {}
  double SessionClock() const override { return 0.0; }
};

struct Field {
  BenchClock clock;
  LinkRegistration<VidManService> clockLink{clock};
  TriangleGround ground;
  LinkRegistration<CarStateWorld> groundLink{ground};
  DynMan dynMan;

  Field() {
    dynMan.Enter();
    for (std::int32_t id = 0; id < DynMan::kRaceSlots; ++id) {
      Vehicle& car = Car(id);
      FillSampleBody(car);
      car.position = {300.0f + 20.0f * static_cast<float>(id % 13), 1.2f, 300.0f + 30.0f * static_cast<float>(id / 13)};
      car.engineSpeed = 300.0f;
      car.gear = 2;
      car.SetForwardSpeed(15.0f);
      car.gear = 2;
    }
    for (int tick = 0; tick < 80; ++tick) Tick(tick);
  }
  Vehicle& Car(std::int32_t id) { return dynMan.GetSlot(id)->vehicle; }
  void Tick(int tick) {
    for (std::int32_t id = 0; id < DynMan::kRaceSlots; ++id) {
      Vehicle& car = Car(id);
      car.inputs = {0.2f * std::sin(0.05f * static_cast<float>(tick + id)), 0.6f, 0.0f};
      car.UpdateBodyModel();
    }
  }
};

void BM_FullFieldTick(benchmark::State& state) {
  Field field;
  state.counters["triangles"] = TriangleGround::Triangles();
  int tick = 80;
  for (auto _ : state) field.Tick(tick++);
  state.SetItemsProcessed(state.iterations() * DynMan::kRaceSlots);
}
BENCHMARK(BM_FullFieldTick)->Unit(benchmark::kMicrosecond);

void BM_PerformanceTableBuild(benchmark::State& state) {
  Field field;
  Vehicle& car = field.Car(0);
  for (auto _ : state) {
    car.BuildPerformanceTables(false);
    benchmark::DoNotOptimize(car.body.tables.curveSpeed.entries[3]);
  }
}
BENCHMARK(BM_PerformanceTableBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
