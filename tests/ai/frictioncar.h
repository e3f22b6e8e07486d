#pragma once
// A car whose limits are those of a friction coefficient mu on the line's
// frame (0: a car that answers 0 everywhere), standing at the origin; and a
// field of such cars' drivers for the reference-value tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/frictionlimits.h"

class FrictionCar final : public DriverCar {
 public:
  explicit FrictionCar(float friction) : mu(friction) {}
  Vector3 Position() const override { return {}; }
  Vector3 Velocity() const override { return {}; }
  float Yaw() const override { return 0.0f; }
  float SteerLock() const override { return 0.35f; }
  float AICornerSpeed(float radius, float grip) const override { return FrictionLimits::CornerSpeed(mu, radius, grip); }
  float AISpeedLookup(float, const Vector3&, float curvature, float grip) const override {
    return mu > 0.0f ? FrictionLimits::LineSpeed(mu, curvature, grip) : 0.0f;
  }
  float AICornerLimit(float speed, float, const Vector3&, float curvature, float grip) const override {
    return FrictionLimits::AccelerationLeft(mu, speed, curvature, grip);
  }
  float mu;
};

// Drivers of friction cars sharing one field on the database, in slot order.
struct FrictionField {
  explicit FrictionField(AIDatabase& db) { field.database = &db; }
  // The next slot's driver, with its race (null: none).
  AIDriver& Add(float mu, DriverRace* race) {
    const auto id = static_cast<std::int32_t>(drivers.size());
    cars.push_back(std::make_unique<FrictionCar>(mu));
    drivers.push_back(std::make_unique<AIDriver>());
    AIDriver& d = *drivers.back();
    d.SetVehicle(cars.back().get(), &field);
    d.SetSlotId(id);
    if (race != nullptr) d.SetRace(race);
    field.activeIds[static_cast<std::size_t>(id)] = id;
    field.activeCars = id + 1;
    return d;
  }
  // Driver i ends with the reference values computed for driver `source`'s
  // car: shared ones, in the ratio a friction car's corner speed has to the
  // first car's.
  void ExpectValuesOf(std::size_t i, std::size_t source) const {
    const Personality& own = drivers[i]->personality;
    const Personality& from = drivers[source]->personality;
    EXPECT_EQ(own.refCornerSpeed, from.refCornerSpeed);
    EXPECT_EQ(own.expectedLapTime, from.expectedLapTime);
    EXPECT_GT(own.expectedLapTime, 0.0f);
    EXPECT_NEAR(own.refCornerSpeed / drivers[0]->personality.refCornerSpeed, std::sqrt(cars[source]->mu / cars[0]->mu),
                1e-3f);
  }
  DriverField field;
  std::vector<std::unique_ptr<FrictionCar>> cars;
  std::vector<std::unique_ptr<AIDriver>> drivers;
};
