// Remote-car smoothing for a full field: 103 remote cars, each asked for
// its shown state at every physics step (360 a second), with new states
// arriving ten times a second. Target: under 2 us a call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "foundation/messages/vehiclestatemessage.h"
#include "net/session/linkstats.h"
#include "net/session/remotesamples.h"

namespace {

using VSM = VehicleStateMessage;
constexpr int kCars = 103;
constexpr float kStep = 1.0f / 360.0f;

// Every slot a remote car owned by the node of its number.
class FieldSession final : public LinkStatsSession {
 public:
  std::int32_t SlotOfNode(std::int32_t node) override { return node < kCars ? node : -1; }
  std::int32_t OwnerOfSlot(std::int32_t slot) override { return slot < kCars ? slot : -1; }
  std::int32_t ControlKind(std::int32_t slot) override { return slot < kCars ? 2 : -1; }
  std::int32_t LocalNode() override { return 200; }
  double GameClock() override { return clock; }
  float ExtrapolationTime() override { return 2.0f; }
  float CollisionFadeThreshold() override { return 0.7f; }
  void SetExtrapolationTime(float /*seconds*/) override {}
  double clock = 10.0;
};

VehicleMessage StateOf(int slot, float time) {
  const float angle = 0.1f * time + 0.06f * static_cast<float>(slot);
  VehicleMessage record;
  record.header = VehicleMessage::MakeHeader(0, 0, 11, VSM::kFullLength, slot, 1);
  record.time = time;
  record.sourceNode = slot;
  VSM::SetPosition(record, {300.0f * std::cos(angle), 0.5f, 300.0f * std::sin(angle)});
  VSM::SetOrientation(record, {0.0f, angle, 0.0f});
  VSM::PackLinearVelocity(record, {-30.0f * std::sin(angle), 0.0f, 30.0f * std::cos(angle)});
  VSM::PackAngularVelocity(record, {0.0f, 0.1f, 0.0f});
  return record;
}

void BM_SmoothRemoteVehicles(benchmark::State& state) {
  FieldSession session;
  LinkStats stats(session);
  RemoteSamples samples(stats, session);
  float t = 10.0f;
  for (int slot = 0; slot < kCars; ++slot) samples.StoreVehicleSample(slot, StateOf(slot, t), t);
  int step = 0;
  VehicleMessage out;
  for (auto _ : state) {
    t += kStep;
    if (++step % 36 == 0) {
      for (int slot = 0; slot < kCars; ++slot) samples.StoreVehicleSample(slot, StateOf(slot, t - 0.05f), t);
    }
    for (int slot = 0; slot < kCars; ++slot) {
      samples.SmoothRemoteVehicle(slot, out, t, 1);
      benchmark::DoNotOptimize(out);
    }
  }
  // Calls a second: 500,000 or more meets the 2 us target.
  state.SetItemsProcessed(state.iterations() * kCars);
}

}  // namespace

BENCHMARK(BM_SmoothRemoteVehicles)->Unit(benchmark::kMicrosecond);
