// Replays: what a car costs in the saved file per minute at each fidelity
// (target: under about 1.3 KB per second per car), the recorder's work per
// frame with 40 cars (target: under 0.2 ms) and random seeks in a 60-minute
// replay (target: under 5 ms each). The synthetic cars drive circles of
// their own, so the thinning has curves to keep and straights to drop; the
// first race's benchmark takes the same measures from the real program's
// recording of a race.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "camera/replay/vcr.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "programrun.h"
#include "racefolder.h"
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

// Playback reads a plain copy of a saved (compressed) replay.
void PlainCopy(const std::string& saved, const std::string& plain) {
  FileStream in;
  FileStream out;
  in.OpenRead(saved, 0);
  in.SeekDataStart();
  out.OpenWrite(plain, FileStream::kBackEndStandard, 0, true, false);
  char piece[1024];
  for (int got = 0; (got = in.Read(piece, sizeof(piece))) > 0;) out.Write(piece, got);
  out.Close();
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
  PlainCopy(folder / "long.Vcr", folder / "plain.Vcr");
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

// The first race itself: 5 computer-driven cars, 2 laps of Kestrel Ridge,
// recorded by the real program at each fidelity. The saved replay's bytes
// per minute per car, the program's headless playback of it to its end
// (playback frames per wall second, half-second frames), and random seeks in
// it (target as above).
void FirstRaceReplay(benchmark::State& state) {
  const int fidelity = static_cast<int>(state.range(0));
  constexpr int kCars = 5;
  TempFolder folder;
  TempFolder locks;
  InstallQuickRace(folder, kCars, "KestrelRidge", 2, 3);
  {
    std::ofstream profile(folder / "UserData/Racer/Racer.PLR", std::ios::app);
    profile << "Replay Fidelity=\"" << fidelity << "\"\n";
  }
  ProgramRun race(folder.path(), locks.path(), "frametime 0.5\nquickrace\nrace\nquit\n", {"trace=1"});
  if (race.Wait() != 0) {
    state.SkipWithError(("the race did not finish: " + race.Errors()).c_str());
    return;
  }
  std::string saved;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
    if (entry.path().extension() == ".Vcr") saved = entry.path().string();
  if (saved.empty()) {
    state.SkipWithError("the race saved no replay");
    return;
  }
  const std::string plain = folder / "plain.Vcr";
  PlainCopy(saved, plain);
  Vcr player;
  if (!player.OpenPlayback(plain)) {
    state.SkipWithError(player.Error().c_str());
    return;
  }
  const double minutes = (player.end - player.start) / 60.0;
  state.counters["bytes_per_minute_per_car"] =
      static_cast<double>(std::filesystem::file_size(saved)) / minutes / kCars;
  state.counters["bytes_per_second_per_car"] = state.counters["bytes_per_minute_per_car"] / 60.0;
  std::filesystem::remove(plain);

  WriteWholeFile(folder / "Config.ini", "[AUTOLAUNCH]\nMode=Replay\nLaunchTime=0\nVCRCYCLE=1\n");
  const auto started = std::chrono::steady_clock::now();
  ProgramRun playback(folder.path(), locks.path(), "frametime 0.5\nreplay\nquit\n", {"trace=1"});
  if (playback.Wait() != 0) {
    state.SkipWithError(("the replay did not play: " + playback.Errors()).c_str());
    return;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  state.counters["playback_process_frames_per_wall_s"] = 2.0 * (player.end - player.start) / wall;

  PlainCopy(saved, plain);
  Vcr seeker;
  seeker.OpenPlayback(plain);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> when(seeker.start, seeker.end);
  for (auto _ : state) {
    seeker.SeekTo(when(random));
    seeker.GatherSamples(static_cast<float>(seeker.currentTime));
  }
}
BENCHMARK(FirstRaceReplay)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
