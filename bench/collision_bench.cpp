// The whole 40 Hz collision step of a full field: 104 computer cars running
// in a pack on a generated ground of 200,000 triangles: each car's body
// model, the collision items' step, every car's contact pass against the
// cars around it, and the objects' contact resolution. Target: under 1 ms
// on one core.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/services/scene.h"
#include "bodysample.h"
#include "foundation/base/link.h"
#include "triangleground.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"
#include "world/objects/collisionobjects.h"
#include "world/searchgrid.h"

namespace {

class BenchClock : public VidManService {
 public:
  BenchClock() : VidManService("VidMan") {}
  double SessionClock() const override { return 0.0; }
};

struct Pack {
  BenchClock clock;
  LinkRegistration<VidManService> clockLink{clock};
  TriangleGround ground;
  LinkRegistration<CarStateWorld> groundLink{ground};
  SearchGrid grid;
  CollisionObjects objects;
  EventBuffer events;
  LinkRegistration<SearchGrid> gridLink{grid};
  LinkRegistration<CollisionObjects> objectsLink{objects};
  LinkRegistration<EventBuffer> eventsLink{events};
  DynMan dynMan;
  int tick = 0;

  Pack() {
    dynMan.Enter();
    objects.Build(nullptr, "", [this](std::int32_t id) -> CollisionCar* {
      Slot* slot = dynMan.GetSlot(id);
      return slot != nullptr ? &slot->vehicle : nullptr;
    });
    // Eight abreast, 3 m apart side to side and 7 m nose to tail.
    for (std::int32_t id = 0; id < DynMan::kRaceSlots; ++id) {
      dynMan.GetSlot(id)->vehicle.SetHoldState(1, false);
      Vehicle& car = Car(id);
      FillSampleBody(car);
      car.bodyPoints = BoxFeelers(0.9f, 2.1f);
      car.collisionRadius = 2.4f;
      car.collisionFlag = true;
      car.position = {300.0f + 3.0f * static_cast<float>(id % 8), 1.2f, 300.0f + 7.0f * static_cast<float>(id / 8)};
      car.engineSpeed = 300.0f;
      car.gear = 2;
      car.SetForwardSpeed(15.0f);
      objects.AddVehicle(id);
    }
    for (int warm = 0; warm < 80; ++warm) Tick();
  }
  Vehicle& Car(std::int32_t id) { return dynMan.GetSlot(id)->vehicle; }
  void Tick() {
    const double time = static_cast<double>(tick) * 9.0 / 360.0;
    for (std::int32_t id = 0; id < DynMan::kRaceSlots; ++id) {
      Vehicle& car = Car(id);
      car.inputs = {0.05f * std::sin(0.05f * static_cast<float>(tick + id)), 0.5f, 0.0f};
      car.UpdateBodyModel();
      car.lastUpdateTime = time;
    }
    objects.StepItems(time);
    for (std::int32_t id = 0; id < DynMan::kRaceSlots; ++id) Car(id).UpdateCollisions();
    objects.FinishStep();
    ++tick;
  }
};

void BM_PackCollisionTick(benchmark::State& state) {
  Pack pack;
  state.counters["triangles"] = TriangleGround::Triangles();
  for (auto _ : state) pack.Tick();
  state.SetItemsProcessed(state.iterations() * DynMan::kRaceSlots);
}
BENCHMARK(BM_PackCollisionTick)->Unit(benchmark::kMicrosecond);

}  // namespace
