// The garage's transfers and files: Pack plus Unpack of a full setup of the
// Arvane A9 GT (target: under 5 us); SetupList::Scan of a folder of 1,000
// setups (under 20 ms); and DataLog::WriteSample (under 1 us), whose
// samples reach the system only with each second's status record (counted:
// the flushes per sample are reported and must stay 0 between seconds).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "foundation/messages/wearstaterecord.h"
#include "tempfolder.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehiclegfx/datalog.h"
#include "vehiclegfx/setuplist.h"

namespace {

void BM_PackAndUnpackSetup(benchmark::State& state) {
  config.VehiclesDir = std::string(VELORA_CONTENT_DIR) + "GameData/Vehicles/";
  const std::string path = config.VehiclesDir + "Meridian/Arvane/A9GT.hdv";
  VehicleDefinition definition;
  VehicleSetup setup;
  if (definition.Load(path.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition) != 0) std::abort();
  setup.Notes = "A full setup with its notes";
  VehicleSetup received;
  received.CopyFrom(setup);
  std::vector<std::uint8_t> buffer(395);
  for (auto _ : state) {
    const std::int32_t packed = setup.Pack(buffer.data(), 395);
    benchmark::DoNotOptimize(received.Unpack(buffer.data(), packed + 1));
  }
}
BENCHMARK(BM_PackAndUnpackSetup);

void BM_ScanSetupFolder(benchmark::State& state) {
  TempFolder folder;
  for (int n = 0; n < 1000; ++n) std::ofstream(folder.folder() + "Setup" + std::to_string(n) + ".svm") << "[GENERAL]\n";
  for (int n = 0; n < 10; ++n) std::filesystem::create_directory(folder.folder() + "Track" + std::to_string(n));
  SetupList list;
  for (auto _ : state) benchmark::DoNotOptimize(list.Scan(folder.folder()));
  if (list.Files().size() != 1000) std::abort();
}
BENCHMARK(BM_ScanSetupFolder)->Unit(benchmark::kMillisecond);

void BM_WriteDataLogSample(benchmark::State& state) {
  TempFolder folder;
  DataLog log;
  if (!log.Open(folder.folder() + "bench.spt", 40, DataLogHeader{}, 1)) std::abort();
  DataLogSample sample;
  std::int64_t samples = 0;
  std::int64_t flushes = 0;
  for (auto _ : state) {
    const std::int64_t before = log.FlushCount();
    log.WriteSample(sample);
    flushes += log.FlushCount() - before;
    // A second's worth of samples, then its status record (not timed).
    if (++samples % 40 == 0) {
      state.PauseTiming();
      log.WriteStatus(0, DataLogWeather{});
      state.ResumeTiming();
    }
  }
  state.counters["flushes_per_sample"] = static_cast<double>(flushes) / static_cast<double>(samples);
}
BENCHMARK(BM_WriteDataLogSample);

}  // namespace
