// Loading each circuit made at build time on the device without hardware:
// its scene file, the mesh archive and every mesh bound (target: under
// 200 ms each).
#include <benchmark/benchmark.h>

#include <string>

#include "contentfolder.h"
#include "engine/materials/materiallibrary.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/sceneload.h"
#include "platform/process.h"

namespace {

void BM_LoadCircuit(benchmark::State& state, const std::string& track) {
  const std::string previous = platform::WorkingFolder();
  platform::ChangeWorkingFolder(ContentFolder());
  RegisterActor("VEHICLE", nullptr, nullptr);
  RegisterResponse("TIMING", nullptr, nullptr);
  RegisterResponse("PITSTOP", nullptr, nullptr);
  const std::string file = "GameData\\Locations\\" + track + "\\" + track + ".scn";
  for (auto _ : state) {
    Scene* loaded = nullptr;
    if (LoadScene(nullptr, &loaded, file.c_str(), Scene::kNoReport) != 0) state.SkipWithError("the circuit did not load");
    UnloadScene(nullptr, loaded);
  }
  ClearMaterialLibrary(GlobalMaterialLibrary(), true);
  ClearActorRegistry();
  platform::ChangeWorkingFolder(previous);
}
BENCHMARK_CAPTURE(BM_LoadCircuit, KestrelRidge, std::string("KestrelRidge"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadCircuit, PortHalloran, std::string("PortHalloran"))->Unit(benchmark::kMillisecond);

}  // namespace
