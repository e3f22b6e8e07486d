#pragma once
// DrivingField: kinematic cars and their drivers on a loaded track, stepped
// at the AI rate as the dynamics manager steps them: path tracking for every
// car, the order ring, then each AI car's lateral corridor, target filter
// and steering, then nine physics steps. The aim point and the wanted
// lateral, which the drivers' decision update will choose, are set here to
// a point a fixed distance ahead on the current line. Optionally the
// drivers plan their speed and drive the pedals and gears too.
#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "kinematiccar.h"

class DrivingField {
 public:
  static constexpr int kPhysicsSteps = 9;
  static constexpr float kPhysicsStep = 1.0f / 360.0f;

  explicit DrivingField(AIDatabase& database) {
    field.database = &database;
    field.rand.Seed(1);
  }

  // A car on the racing line of w, heading along it, at `offset` metres to
  // the right; returns its slot id (the order of adding).
  int AddCar(const Waypoint& w, float offset, float speed) {
    const int id = static_cast<int>(cars.size());
    auto car = std::make_unique<KinematicCar>(w.linePoint + w.perp * offset, KinematicCar::YawOf(w.lineDir));
    car->speed = speed;
    auto driver = std::make_unique<AIDriver>();
    driver->SetVehicle(car.get(), &field);
    driver->SetSlotId(id);
    driver->SetState(6);
    field.activeIds[static_cast<std::size_t>(id)] = id;
    field.activeCars = id + 1;
    cars.push_back(std::move(car));
    drivers.push_back(std::move(driver));
    return id;
  }

  // Puts the aim point `distance` metres ahead of the car along the path.
  static void AimAhead(AIDriver& d, float distance) {
    const Waypoint* w = d.lookAhead[0];
    if (w == nullptr) return;
    float left = distance - (w->linePoint - d.vehicle->Position()).Dot(w->lineDir);
    int k = 0;
    while (left > 0.0f && k + 1 < AIDriver::kLookAhead && d.lookAhead[static_cast<std::size_t>(k + 1)] != nullptr &&
           left > w->segmentLength) {
      left -= w->segmentLength;
      w = d.lookAhead[static_cast<std::size_t>(++k)];
    }
    d.aimIndex = k;
    d.aimFraction = w->segmentLength > 0.0f ? std::max(0.0f, left) / w->segmentLength : 0.0f;
  }

  // The car's height: the racing line's under it, between its current
  // waypoint and the one before (the model itself runs on the flat).
  static void FollowGround(const AIDriver& d, KinematicCar& car) {
    const Waypoint* w = d.lookAhead[0];
    if (w == nullptr) return;
    const Waypoint* a = w->prev != nullptr ? w->prev : w;
    const Vector3 span = w->linePoint - a->linePoint;
    const float s2 = span.x * span.x + span.z * span.z;
    const Vector3 r = car.position - a->linePoint;
    const float t = s2 > 0.0f ? std::clamp((r.x * span.x + r.z * span.z) / s2, 0.0f, 1.0f) : 0.0f;
    car.position.y = a->linePoint.y + t * span.y;
  }

  // One AI step; `hold` (when set) is called before each physics step with
  // the car's index, so a test can hold its speed.
  template <typename Hold>
  void Step(Hold&& hold) {
    field.now += field.dt;
    for (auto& d : drivers) d->TrackPath();
    field.ring.Update(std::span(field.activeIds.data(), static_cast<std::size_t>(field.activeCars)));
    field.cache.MarkAllStale();
    for (std::size_t i = 0; i < drivers.size(); ++i) {
      AIDriver& d = *drivers[i];
      if (cars[i]->ControlKind() != 1 || d.lookAhead[0] == nullptr) continue;
      AimAhead(d, std::max(aimDistance, aimTime * d.speed));
      d.lateralWanted = d.BlendedLineOffset(d.Aim());
      if (planSpeed && d.state < 5) {
        // Standing states hold the car where it is.
        cars[i]->SetControls(0.0f, 0.0f, 1.0f);
        continue;
      }
      if (planSpeed) {
        d.limitSpeed = 500.0f;
        d.targetSpeed = 999999.0f;
        d.SetSpeedHint(500);
        d.frontGrip = 0.5f * (cars[i]->SlideRatio(0) + cars[i]->SlideRatio(1));
        d.rearGrip = 0.5f * (cars[i]->SlideRatio(2) + cars[i]->SlideRatio(3));
        if (!d.PlanSpeed()) {
          cars[i]->SetControls(d.steer, d.throttle, d.brake);
          continue;
        }
      }
      d.UpdateLateralBounds();
      d.FilterLateralTarget();
      d.Steer();
      if (planSpeed) {
        d.SpeedControl();
        d.ShiftGears();
        d.historyIndex = (d.historyIndex + 1) % 3;
        cars[i]->SetControls(d.steer, d.throttle, d.brake);
      } else {
        cars[i]->SetControls(d.steer, 0.0f, 0.0f);
      }
    }
    for (int s = 0; s < kPhysicsSteps; ++s)
      for (std::size_t i = 0; i < cars.size(); ++i) {
        hold(i, *cars[i]);
        cars[i]->Step(kPhysicsStep);
      }
    for (std::size_t i = 0; i < cars.size(); ++i) FollowGround(*drivers[i], *cars[i]);
  }
  void Step() {
    Step([](std::size_t, KinematicCar&) {});
  }

  DriverField field;
  float aimDistance = 7.0f;
  // With planSpeed the drivers plan their speed and work the pedals and
  // gears themselves; the aim point then also moves ahead with the speed.
  bool planSpeed = false;
  float aimTime = 0.0f;
  std::vector<std::unique_ptr<KinematicCar>> cars;
  std::vector<std::unique_ptr<AIDriver>> drivers;
};
