// A minute at full throttle around a generated ring with every driving aid
// at its highest level: the steering and braking help keep the car on the
// track, the tyres and brakes warm up and wear, and every run ends in the
// same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "playercarscript.h"
#include "tempfolder.h"
#include "testtrace.h"
#include "vehicle/links/trackpathlink.h"

namespace {

constexpr double kRadius = 120.0;
constexpr double kCentreZ = -400.0;
// Wide: the steering help holds the car's own line, and at full throttle
// the car runs out to about 16 m outside the centre line.
constexpr float kHalfWidth = 20.0f;

// A circle of 96 waypoints, driven clockwise seen from above (starting at
// x = radius heading towards -z).
class RingPath : public TrackPath {
 public:
  RingPath() {
    for (std::int32_t i = 0; i < kCount; ++i) {
      const double a = -2.0 * 3.141592653589793 * i / kCount;
      TrackWaypoint w;
      w.position = {static_cast<float>(kRadius * std::cos(a)), 0.0f, static_cast<float>(kCentreZ + kRadius * std::sin(a))};
      w.lateral = {static_cast<float>(std::cos(a)), 0.0f, static_cast<float>(std::sin(a))};
      w.leftWidth = w.rightWidth = kHalfWidth;
      w.previous = (i + kCount - 1) % kCount;
      w.next = (i + 1) % kCount;
      points.push_back(w);
    }
  }
  const TrackWaypoint* Waypoint(std::int32_t index) override {
    return index >= 0 && index < kCount ? &points[static_cast<std::size_t>(index)] : nullptr;
  }
  std::int32_t FindNearestWaypoint(const Vector3& p, std::int32_t) override {
    std::int32_t best = 0;
    float bestDistance = 1e30f;
    for (std::int32_t i = 0; i < kCount; ++i) {
      const float dx = p.x - points[static_cast<std::size_t>(i)].position.x;
      const float dz = p.z - points[static_cast<std::size_t>(i)].position.z;
      if (dx * dx + dz * dz < bestDistance) {
        bestDistance = dx * dx + dz * dz;
        best = i;
      }
    }
    return best;
  }

  static constexpr std::int32_t kCount = 96;
  std::vector<TrackWaypoint> points;
};

class FullThrottle : public VehicleInput {
 public:
  void GetInputsAt(double, PlayerInputs& out, double endTime) override {
    out = PlayerInputs{};
    out.brake = endTime < 4.0 ? 1.0f : 0.0f;  // the engine starts first
    out.throttle = endTime < 4.0 ? 0.0f : 1.0f;
  }
};

struct StintResult {
  std::uint64_t hash = 0;
  double worstOffTrack = 0.0;  // m beyond the ring's edge
  double distance = 0.0;
};

StintResult Stint(PlayerCarRig& rig) {
  StintResult result;
  randomSource.Fill(7, 7);
  if (!rig.Load(kRadius, kCentreZ)) return result;
  HDVehicle& car = rig.car;
  car.choices.aids = {3, 2, 2, 3, 1, 0, 1, 3, 2, 1, 0, 1, 1};
  car.choices.shiftAssistance = 3;
  for (int i = 1; i <= 60 * 360; ++i) {
    car.PhysicsStep(i / 360.0);
    const double dx = car.chassis->position.x;
    const double dz = car.chassis->position.z - kCentreZ;
    const double off = std::fabs(std::sqrt(dx * dx + dz * dz) - kRadius) - kHalfWidth;
    result.worstOffTrack = std::max(result.worstOffTrack, off);
  }
  result.distance = car.step.distance;
  result.hash = HashState(car);
  return result;
}

TEST(PlayerCarStintTest, AMinuteFlatOutWithEveryAidStaysOnTheRing) {
  TempFolder folder;
  ScopedTestTrace log{folder.folder()};
  RingPath path;
  LinkRegistration<TrackPath> pathLink{path};
  FullThrottle driver;
  LinkRegistration<VehicleInput> driverLink{driver};
  PlayerCarRig rig;
  ASSERT_TRUE(rig.built);
  const StintResult first = Stint(rig);
  ASSERT_NE(first.hash, 0u);
  EXPECT_LE(first.worstOffTrack, 0.0) << "the car left the track";
  EXPECT_GT(first.distance, 1000.0) << "it went round";
  for (const HDWheel& w : rig.car.wheels) {
    EXPECT_LT(w.tyre.tread, 1.0) << "the tread wears";
    EXPECT_GT(w.tyre.tread, 0.9);
    EXPECT_GT(w.treadTemperature[1], w.tyre.referenceTemperature) << "the tread warms above its start";
    EXPECT_TRUE(std::isfinite(w.gaugePressure));
    EXPECT_NE(w.gaugePressure, w.tyre.setupPressure) << "the pressure follows the inner air";
    EXPECT_EQ(w.tyre.failed, 0);
    EXPECT_GT(w.brake.availableTorque, 0.0);
  }
  const StintResult second = Stint(rig);
  EXPECT_EQ(second.hash, first.hash) << "every run ends alike";
}

}  // namespace
