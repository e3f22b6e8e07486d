// Every mesh of the generated Kestrel Ridge made resident on the GL device
// (Mesa's llvmpipe through SDL's offscreen driver): the copies into the
// static pools and their upload at unlock (aim: under 50 ms). The scene
// loads once; each round gives the geometry back untimed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "contentfolder.h"
#include "engine/materials/materiallibrary.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/sceneload.h"
#include "offscreengl.h"
#include "platform/process.h"
#include "scenemeshes.h"

namespace {

struct MeshSections {
  Mesh* mesh;
  std::vector<DeviceSection*> sections;
};

void BM_UploadKestrelRidge(benchmark::State& state) {
  OffscreenGl gl;
  vornOpenGL* device = gl.DeviceOrSkip(state);
  if (device == nullptr) return;
  const std::string previous = platform::WorkingFolder();
  platform::ChangeWorkingFolder(ContentFolder());
  RegisterActor("VEHICLE", nullptr, nullptr);
  RegisterResponse("TIMING", nullptr, nullptr);
  RegisterResponse("PITSTOP", nullptr, nullptr);
  Scene* scene = nullptr;
  if (LoadScene(nullptr, &scene, "GameData\\Locations\\KestrelRidge\\KestrelRidge.scn", Scene::kNoReport) != 0) {
    state.SkipWithError("Kestrel Ridge did not load");
  } else {
    std::vector<MeshSections> meshes;
    for (Mesh* mesh : SceneMeshes(*scene)) {
      MeshSections entry{mesh, {}};
      for (MeshSection& section : mesh->sections) entry.sections.push_back(&section);
      meshes.push_back(std::move(entry));
    }
    for (auto _ : state) {
      for (MeshSections& m : meshes) {
        if (device->UploadMeshGeometry(m.sections, m.mesh->flags) != 1) state.SkipWithError("a mesh did not upload");
      }
      device->UnlockPools();
      state.PauseTiming();
      for (MeshSections& m : meshes) device->ReleaseMeshGeometry(m.sections, m.mesh->flags);
      device->CompactPools(true, true);
      state.ResumeTiming();
    }
    state.counters["meshes"] = static_cast<double>(meshes.size());
    UnloadScene(nullptr, scene);
  }
  ClearMaterialLibrary(GlobalMaterialLibrary(), true);
  ClearActorRegistry();
  platform::ChangeWorkingFolder(previous);
}
BENCHMARK(BM_UploadKestrelRidge)->Unit(benchmark::kMillisecond);

}  // namespace
