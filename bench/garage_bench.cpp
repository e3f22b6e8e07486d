// The garage over a sample car (the Arvane A9 GT with its tyre brand):
// CanChangeValue for all 105 values, as one refresh of the garage pages
// asks it (target: under 1 ms); one full rule pass (under 10 us); the
// performance estimates (under 5 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/config.h"
#include "foundation/base/link.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/tyres/tiremanager.h"

namespace {

struct SampleGarage {
  SampleGarage() {
    config.VehiclesDir = std::string(VELORA_CONTENT_DIR) + "GameData/Vehicles/";
    tyres.LoadAll();
    const std::string path = config.VehiclesDir + "Meridian/Arvane/A9GT.hdv";
    if (definition.Load(path.c_str(), setup, nullptr, VehicleDefinition::kReadDefinition) != 0) std::abort();
    setup.AdoptDefaults();
  }
  TireManager tyres;
  LinkRegistration<TireManager> tyresLink{tyres};
  VehicleDefinition definition;
  VehicleSetup setup;
};

void BM_CanChangeEveryValue(benchmark::State& state) {
  SampleGarage garage;
  for (auto _ : state) {
    int movable = 0;
    for (int corner = 0; corner < VehicleSetup::kCornerCount; ++corner) {
      for (int k = 0; k < VehicleSetup::kCornerValueCount; ++k) movable += garage.setup.CanChangeValue(corner, k);
    }
    for (int n = 0; n < VehicleSetup::kCarValueCount; ++n) movable += garage.setup.CanChangeValue(VehicleSetup::kCarGroup, n);
    benchmark::DoNotOptimize(movable);
  }
}
BENCHMARK(BM_CanChangeEveryValue)->Unit(benchmark::kMicrosecond);

void BM_FullRulePass(benchmark::State& state) {
  SampleGarage garage;
  for (auto _ : state) {
    garage.setup.ApplyRules(-1, -1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullRulePass)->Unit(benchmark::kMicrosecond);

void BM_ComputeEstimates(benchmark::State& state) {
  SampleGarage garage;
  for (auto _ : state) {
    garage.setup.ComputeEstimates(garage.definition);
    benchmark::DoNotOptimize(garage.setup.estimateValues);
  }
}
BENCHMARK(BM_ComputeEstimates)->Unit(benchmark::kMillisecond);

}  // namespace
