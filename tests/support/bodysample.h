#pragma once
// A plausible computer-driven car for tests and benchmarks of the body
// model (1000 kg, rear drive, six gears, 0.33 m tyres), and ground planes
// served through the car-state world link.
#include <array>
#include <cmath>
#include <numbers>

#include "app/carstateworld.h"
#include "vehicle/car/vehicle.h"

inline void FillSampleBody(Vehicle& car) {
  BodyParameters& p = car.body.params;
  p = BodyParameters{};
  p.inertia = {1200.0f, 1400.0f, 400.0f};
  p.dragCoefficient = p.dragBase = 0.8f;
  p.downforce = 0.5f;
  p.torqueTable.clear();
  for (int i = 0; i < 116; ++i) {
    const float w = 8.0f * static_cast<float>(i);
    const float zero = -20.0f - 0.05f * w;
    const float full = 200.0f + 100.0f * std::sin(std::numbers::pi_v<float> * std::min(w, 900.0f) / 900.0f);
    p.torqueTable.push_back({zero, full - zero});
  }
  p.idleSpeed = 100.0f;
  p.revLimit = 850.0f;
  p.limiterBottom = 845.0f;
  p.limiterTop = 855.0f;
  p.launchCap = 850.0f;
  p.forwardGears = 6;
  p.gearRatios = {-12.0f, 12.0f, 8.4f, 6.4f, 5.2f, 4.4f, 3.8f, 0.0f};
  p.upshiftTime = p.downshiftTime = 0.2f;
  p.diffInertia.fill(0.5f);
  p.diffTorqueCap.fill(200.0f);
  p.shiftPoints.fill(1.03f * p.idleSpeed);
  p.frontBrake = 2500.0f;
  p.rearBrake = 1500.0f;
  p.steeringLock = 0.35f;
  p.frontAntiRoll = p.rearAntiRoll = 20000.0f;
  for (BodyWheelParameters& wheel : p.wheels) {
    wheel.springRate = 60000.0f;
    wheel.bumpSlow = wheel.reboundSlow = 4000.0f;
    wheel.bumpFast = wheel.reboundFast = 2000.0f;
    wheel.bumpKnee = wheel.reboundKnee = 0.1f;
    wheel.bumpOffset = wheel.reboundOffset = 200.0f;
    wheel.unloadedRadius = 0.33f;
    wheel.rollingResistance = 0.005f;
    wheel.baseInertia = 1.2f;
    wheel.gripCubic = {1.6f, -2e-5f, 0.0f, 0.0f};
    wheel.loadCap = 10000.0f;
    wheel.aiPeakSlip = {0.12f, 0.0f, 1.0f, 0.0f};
    wheel.meanPeakSlip = wheel.aiPeakSlip;
    wheel.shape = 1.5f;
  }
  const float x = 0.8f;
  const float z = 1.3f;
  car.wheels[0].mount = {x, 0.0f, -z};
  car.wheels[1].mount = {-x, 0.0f, -z};
  car.wheels[2].mount = {x, 0.0f, z};
  car.wheels[3].mount = {-x, 0.0f, z};
  car.mass = car.dryMass = 1000.0f;
  car.fuel = 50.0f;
  car.passes = 2;
  car.passStep = 1.0f / 80.0f;
  car.passStepPlusOne = 1.0f / 120.0f;
  car.rotationThresholdSquared = 1e30f;
  car.orientation = Matrix3::Identity();
  car.angles = {};
  car.PrepareBodyModel();
}

// Ground rising by `slope` per metre along world z (a plane through the
// origin), or flat with slope 0.
class PlaneGround : public CarStateWorld {
 public:
  explicit PlaneGround(float slope = 0.0f) : slope_(slope) {}
  bool FindPolygon(HeightQuery& query) override {
    query.resultHeight = slope_ * query.z;
    query.lastPolygon = nullptr;
    return query.y + query.maxAbove >= query.resultHeight;
  }
  bool GetHeight(HeightQuery& query, Vector3& normal) override {
    if (!FindPolygon(query)) return false;
    normal = {0.0f, 1.0f, -slope_};
    normal.Normalise();
    return true;
  }

 private:
  float slope_;
};

// The 13 feelers of a car 2 x halfLength long and 2 x halfWidth wide: the
// corners, ends and sides at the centre of mass's height, four on top and
// one below.
inline std::array<Vector3, 13> BoxFeelers(float halfWidth, float halfLength) {
  const float w = halfWidth;
  const float l = halfLength;
  return {{{w, 0, -l},
           {-w, 0, -l},
           {w, 0, l},
           {-w, 0, l},
           {0, 0, -l},
           {0, 0, l},
           {-w, 0, 0},
           {w, 0, 0},
           {0.1f, 0.5f, -l / 2},
           {-0.1f, 0.5f, -l / 2},
           {0.1f, 0.5f, l / 2},
           {-0.1f, 0.5f, l / 2},
           {0, -0.3f, 0}}};
}
