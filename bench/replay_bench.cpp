// Replays: what a car costs in the saved file per minute at each fidelity
// (target: under about 1.3 KB per second per car), the recorder's work per
// frame with 40 cars (target: under 0.2 ms) and random seeks in a 60-minute
// replay (target: under 5 ms each). The cars drive circles of their own, so
// the thinning has curves to keep and straights to drop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "camera/replay/vcr.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "tempfolder.h"

namespace {

using VSM = VehicleStateMessage;
constexpr float kFrame = 1.0f / 60.0f;

VehicleMessage CarAt(int slot, float t) {
  const float radius = 150.0f + 10.0f * static_cast<float>(slot);
  const float speed = 45.0f;
  const float angle = speed * t / radius;
  VehicleMessage m;
  m.header = VehicleMessage::MakeHeader(0, 0, 12, VSM::kFullLength, slot, 10);
  m.time = t;
  VSM::SetPosition(m, Vector3{radius * std::cos(angle), 0.0f, radius * std::sin(angle)});
  VSM::SetOrientation(m, Vector3{0.0f, -angle, 0.0f});
  VSM::PackLinearVelocity(m, Vector3{-speed * std::sin(angle), 0.0f, speed * std::cos(angle)});
  return m;
}

// Records `cars` cars for `seconds` in frames of kFrame: samples at the
// fidelity's interval, a thinning pass over every twelfth slot, and a
// few records of other kinds.
void RecordCars(Vcr& vcr, int cars, float seconds, float interval) {
  std::vector<float> accumulated(static_cast<std::size_t>(cars), 0.0f);
  int rotation = 0;
  for (float t = 0.0f; t < seconds; t += kFrame) {
    for (int slot = 0; slot < cars; ++slot) {
      float& a = accumulated[static_cast<std::size_t>(slot)];
      a += kFrame;
      if (a <= interval) continue;
      a = 0.0f;
      vcr.AddEvent(CarAt(slot, t), t);
    }
    for (int slot = rotation; slot < cars; slot += Vcr::kPruneRotation) vcr.PruneSamples(slot, 1, false);
    rotation = (rotation + 1) % Vcr::kPruneRotation;
    vcr.NextBucket(t);
  }
}

void BytesPerMinutePerCar(benchmark::State& state) {
  const int fidelity = static_cast<int>(state.range(0));
  double bytes = 0.0;
  for (auto _ : state) {
    TempFolder folder;
    Vcr vcr;
    vcr.OpenRecording(folder / "bench.Vcr", folder / "_vcr.tmp");
    vcr.ResetRecording();
    vcr.SetFidelity(fidelity);
    RecordCars(vcr, 4, 60.0f, Vcr::FidelityOf(fidelity).interval);
    vcr.Close(true);
    bytes = static_cast<double>(std::filesystem::file_size(folder / "bench.Vcr")) / 4.0;
  }
  state.counters["bytes_per_minute_per_car"] = bytes;
  state.counters["bytes_per_second_per_car"] = bytes / 60.0;
}
BENCHMARK(BytesPerMinutePerCar)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

void RecordFrameFortyCars(benchmark::State& state) {
  TempFolder folder;
  Vcr vcr;
  vcr.OpenRecording(folder / "bench.Vcr", folder / "_vcr.tmp");
  vcr.ResetRecording();
  vcr.SetFidelity(4);
  // Warm the ring and the pools first.
  RecordCars(vcr, 40, 20.0f, Vcr::FidelityOf(4).interval);
  float t = 20.0f;
  for (auto _ : state) {
    for (int slot = 0; slot < 40; ++slot) vcr.AddEvent(CarAt(slot, t), t);
    for (int slot = static_cast<int>(t * 60.0f) % Vcr::kPruneRotation; slot < 40; slot += Vcr::kPruneRotation)
      vcr.PruneSamples(slot, 1, false);
    vcr.NextBucket(t);
    t += Vcr::FidelityOf(4).interval;
  }
  vcr.Close(false);
}
BENCHMARK(RecordFrameFortyCars)->Unit(benchmark::kMicrosecond);

void RandomSeekSixtyMinutes(benchmark::State& state) {
  TempFolder folder;
  {
    Vcr vcr;
    vcr.OpenRecording(folder / "long.Vcr", folder / "_vcr.tmp");
    vcr.ResetRecording();
    vcr.SetFidelity(2);
    RecordCars(vcr, 8, 3600.0f, Vcr::FidelityOf(2).interval);
    vcr.Close(true);
  }
  // Playback reads a plain copy.
  FileStream in;
  FileStream out;
  in.OpenRead(folder / "long.Vcr", 0);
  in.SeekDataStart();
  out.OpenWrite(folder / "plain.Vcr", FileStream::kBackEndStandard, 0, true, false);
  char piece[1024];
  for (int got = 0; (got = in.Read(piece, sizeof(piece))) > 0;) out.Write(piece, got);
  out.Close();
  Vcr player;
  player.OpenPlayback(folder / "plain.Vcr");
  std::mt19937 random(7);
  std::uniform_real_distribution<double> when(player.start, player.end);
  for (auto _ : state) {
    player.SeekTo(when(random));
    player.GatherSamples(static_cast<float>(player.currentTime));
  }
}
BENCHMARK(RandomSeekSixtyMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
