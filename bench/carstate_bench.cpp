// Car-state interpolation for a full field: 103 cars shown from their
// records in one frame, as a replay does (Interpolate with the ground clamp)
// and as the network does (Correct, then the clamp).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "app/carstate.h"
#include "app/carstateworld.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclestatemessage.h"

namespace {

using VSM = VehicleStateMessage;
constexpr int kCars = 103;
constexpr float kRadius = 300.0f;
constexpr float kSpeed = 50.0f;
// One waypoint per degree, so neighbours on the 300 m circle lie about 5.24 m apart.
constexpr int kWaypoints = 360;

// Flat ground, a circular path with a direct nearest-waypoint look-up, and
// every slot a remote car.
class FlatCircleWorld : public CarStateWorld {
 public:
  FlatCircleWorld() : path_(kWaypoints) {
    for (int i = 0; i < kWaypoints; ++i) {
      const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kWaypoints;
      PathWaypoint& w = path_[static_cast<std::size_t>(i)];
      w.position = w.start = {kRadius * std::cos(angle), 0.0f, kRadius * std::sin(angle)};
      w.speed = kSpeed;
      w.vector = {0.0f, 1.0f, 0.0f};
      w.lateralX = std::cos(angle);
      w.lateralZ = std::sin(angle);
      w.widthPlus = w.widthMinus = 8.0f;
      // Adding kWaypoints before the modulo keeps the index from going negative: waypoint 0 gets
      // 359 as its previous. The vector has its full size from the start, so these pointers stay
      // valid.
      w.previous = &path_[static_cast<std::size_t>((i + kWaypoints - 1) % kWaypoints)];
      w.next = &path_[static_cast<std::size_t>((i + 1) % kWaypoints)];
    }
    // A second pass, because a direction needs the start of the next waypoint, and the last one's
    // next is waypoint 0. The length is taken before Normalise, which would leave it at 1.
    for (PathWaypoint& w : path_) {
      w.direction = w.next->start - w.start;
      w.length = w.direction.Length();
      w.direction.Normalise();
    }
  }
  bool FindPolygon(HeightQuery& query) override {
    query.resultHeight = 0.0;
    query.lastPolygon = nullptr;
    return true;
  }
  bool GetSlot(int /*slotId*/, CarStateSlot& out) override {
    out.controlKind = 2;
    out.vehicleTime = time;
    return true;
  }
  // Waypoint i stands at i degrees, so the angle gives the index without a search. atan2 returns
  // negative angles for half the circle, hence the added turn; 359.7 degrees rounds to 360, which
  // the modulo brings back to 0.
  const PathWaypoint* NearestWaypointTo(int /*slotId*/, const Vector3& point) override {
    float angle = std::atan2(point.z, point.x);
    if (angle < 0.0f) angle += 2 * std::numbers::pi_v<float>;
    const int i = static_cast<int>(std::lround(angle / (2 * std::numbers::pi_v<float>) * kWaypoints)) % kWaypoints;
    return &path_[static_cast<std::size_t>(i)];
  }

  // GetSlot hands this out as every car's time, so the benchmarks set it before they touch the
  // cars of a frame.
  float time = 0.0f;

 private:
  std::vector<PathWaypoint> path_;
};

VehicleMessage Record(int slot, float time) {
  // The angle grows by 50 / 300 = 1/6 rad per second. Slots are 0.05 rad (15 m) apart, so 103 cars
  // span 5.1 rad and do not lap onto each other.
  const float theta = kSpeed / kRadius * time + static_cast<float>(slot) * 0.05f;
  VehicleMessage m;
  m.time = time;
  m.header = VehicleMessage::MakeHeader(0, 0, 12, VSM::kFullLength, slot, 10);
  VSM::SetPosition(m, {kRadius * std::cos(theta), 0.4f, kRadius * std::sin(theta)});
  VSM::SetOrientation(m, {0.0f, std::numbers::pi_v<float> - theta, 0.0f});
  // The derivative of the position above, so the velocity agrees with the movement between two
  // records. The yaw rate is negative because the heading, pi - theta, falls as theta grows.
  VSM::PackLinearVelocity(m, {-kSpeed * std::sin(theta), 0.0f, kSpeed * std::cos(theta)});
  VSM::PackAngularVelocity(m, {0.0f, -kSpeed / kRadius, 0.0f});
  return m;
}

struct Field {
  FlatCircleWorld world;
  // Declared after world, which it refers to, so that it is built later and destroyed earlier.
  LinkRegistration<CarStateWorld> worldLink{world};
  std::vector<CarState> cars = std::vector<CarState>(kCars);
  Field() {
    for (int slot = 0; slot < kCars; ++slot) {
      CarState& car = cars[static_cast<std::size_t>(slot)];
      car.KeepLatest(10.02f, Record(slot, 10.0f));
      car.KeepLatest(10.02f, Record(slot, 10.05f));
      car.Decode(Record(slot, 10.0f));
    }
  }
};

void BM_InterpolateField(benchmark::State& state) {
  Field field;
  VehicleMessage out;
  float t = 10.0f;
  for (auto _ : state) {
    // Steps of 1/360 s, about 18 of them, sweep the 0.05 s between the two records and then start
    // again.
    t = t < 10.05f ? t + 1.0f / 360.0f : 10.0f;
    field.world.time = t;
    for (const CarState& car : field.cars) {
      car.Interpolate(t, out, 0.3f);
      benchmark::DoNotOptimize(out);
    }
  }
  // Counts cars, so the reported rate is cars per second and not frames.
  state.SetItemsProcessed(state.iterations() * kCars);
}
BENCHMARK(BM_InterpolateField);

void BM_CorrectField(benchmark::State& state) {
  Field field;
  VehicleMessage out;
  float t = 10.0f;
  for (auto _ : state) {
    // Runs on to about 10.3 s, some 0.25 s beyond the newest record made in Field.
    t = t < 10.3f ? t + 1.0f / 360.0f : 10.0f;
    field.world.time = t;
    for (const CarState& car : field.cars) {
      CarState::Correct(t, car.after, out, true, 0.0f);
      ClampCarStateToGround(out, 0.3f);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCars);
}
BENCHMARK(BM_CorrectField);

}  // namespace
