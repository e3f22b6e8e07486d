#pragma once
// Point-mass cars on a sample circuit, each driven by its driver's whole
// decision step as the dynamics manager runs it: path tracking for every
// car, the order ring, then each driver's Update in slot order, then nine
// physics steps. The lines the track would report stand in here: the
// start/finish line when a car's lap distance wraps, the pit entry and
// exit lines when its waypoint has moved onto or off the pit lane (so the
// lines lie just inside the lane, as the car's step first sees it there).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "ai/states/aistate.h"
#include "ai/waypointground.h"
#include "contentfolder.h"
#include "drivingfield.h"
#include "foundation/base/link.h"
#include "kinematiccar.h"

class DecidingField {
 public:
  // Speed bands (m/s) choosing how far ahead a driver steers.
  static constexpr std::int32_t kAimBands[8] = {8, 16, 24, 32, 40, 50, 60, 72};

  static std::string SampleCircuit(const std::string& track) {
    return ContentFolder() + "GameData/Locations/" + track + "/" + track + ".aiw";
  }

  // The waypoint file at `path` (a sample circuit's, or one a test wrote).
  explicit DecidingField(const std::string& path, std::uint32_t seed = 1) {
    db.InitFrom(path, 100);
    db.Restart();
    field.database = &db;
    field.rand.Seed(seed);
  }

  // A car on w's racing line, at rest, in the given state; returns its
  // slot id.
  std::int32_t AddCar(const Waypoint& w, std::int32_t state, DriverRace* race = nullptr) {
    const auto id = static_cast<std::int32_t>(cars.size());
    auto car = std::make_unique<KinematicCar>(w.linePoint, KinematicCar::YawOf(w.lineDir));
    auto driver = std::make_unique<AIDriver>();
    driver->SetVehicle(car.get(), &field);
    driver->SetRace(race);
    driver->SetSlotId(id);
    driver->SetDefinitionWords(kAimBands);
    driver->SetState(state);
    field.activeIds[static_cast<std::size_t>(id)] = id;
    field.activeCars = id + 1;
    cars.push_back(std::move(car));
    drivers.push_back(std::move(driver));
    branches.push_back(w.branchId);
    distances.push_back(w.scoreDistance);
    laps.push_back(0);
    return id;
  }

  // The safety car on w's racing line, at rest, in the given state: out of
  // the active list, under its own slot id. Added after every other car, it
  // steps last.
  AIDriver& AddSafetyCar(const Waypoint& w, std::int32_t state) {
    const std::int32_t id = AddCar(w, state);
    field.activeCars = id;
    cars.back()->safetyCar = true;
    drivers.back()->SetSlotId(AIDriver::kSafetyCarId);
    return *drivers.back();
  }

  void Step() {
    field.now += field.dt;
    for (auto& d : drivers) d->TrackPath();
    field.ring.Update(std::span(field.activeIds.data(), static_cast<std::size_t>(field.activeCars)));
    field.cache.MarkAllStale();
    for (std::size_t i = 0; i < drivers.size(); ++i) {
      drivers[i]->Update();
      if (reportLines) ReportLines(i);
    }
    for (int s = 0; s < DrivingField::kPhysicsSteps; ++s)
      for (auto& car : cars) car->Step(DrivingField::kPhysicsStep);
    for (std::size_t i = 0; i < cars.size(); ++i) DrivingField::FollowGround(*drivers[i], *cars[i]);
  }

  AIDatabase db;
  WaypointGround ground{db};
  LinkRegistration<AIGround> groundLink{ground};
  DriverField field;
  std::vector<std::unique_ptr<KinematicCar>> cars;
  std::vector<std::unique_ptr<AIDriver>> drivers;
  std::vector<std::int32_t> laps;
  // Off when the cars' rules records report the lines they cross.
  bool reportLines = true;

 private:
  void ReportLines(std::size_t i) {
    AIDriver& d = *drivers[i];
    const Waypoint* w = d.Current();
    if (w == nullptr) return;
    if (branches[i] == 0 && w->branchId == 1) d.HandleEvent(AIEvent::PitEntry);
    if (branches[i] == 1 && w->branchId == 0) d.HandleEvent(AIEvent::PitExit);
    branches[i] = w->branchId;
    if (d.lapDistance < distances[i] - 0.5f * db.lap_length) {
      ++laps[i];
      d.HandleEvent(AIEvent::FinishLine);
    }
    distances[i] = d.lapDistance;
  }

  std::vector<std::int32_t> branches;
  std::vector<float> distances;
};
