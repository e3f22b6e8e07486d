// Loading one car's graphics into a track scene on the null device and
// releasing them again: a car of about 5,000 triangles (body, four tyres and
// spindles, both wings, twelve debris parts, cockpit and driver) read from
// its scene and mesh files (target: under 50 ms a load).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "boxmesh.h"
#include "engine/materials/materiallibrary.h"
#include "foundation/base/link.h"
#include "platform/process.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/sceneengine.h"
#include "scene/vidman.h"
#include "tempfolder.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

// A row of boxes along z: count boxes of the given half size.
std::vector<MeshBox> Row(int count, const Vector3& start, const Vector3& half) {
  std::vector<MeshBox> boxes;
  for (int n = 0; n < count; ++n) boxes.push_back({{start.x, start.y, start.z + 2.0f * half.z * n}, half});
  return boxes;
}

void WriteCar(const TempFolder& folder) {
  const auto write = [&](const char* file, const std::vector<MeshBox>& boxes, const char* material) {
    if (!WriteBoxMesh(folder / file, boxes, material)) std::abort();
  };
  write("track.kvm", Row(1, {}, {50.0f, 0.1f, 50.0f}), "ASPHALT");
  write("body.kvm", Row(250, {0.0f, 0.5f, -2.0f}, {0.8f, 0.4f, 0.008f}), "WCCARBODY");
  write("tyre.kvm", Row(25, {0.0f, 0.0f, -0.3f}, {0.15f, 0.3f, 0.012f}), "RUBBER");
  write("spindle.kvm", Row(5, {}, {0.05f, 0.2f, 0.04f}), "DISCGLOW");
  write("wing.kvm", Row(20, {0.0f, 0.9f, 0.0f}, {0.9f, 0.02f, 0.01f}), "WCWING");
  write("part.kvm", Row(4, {}, {0.1f, 0.1f, 0.05f}), "WCEXTRA0");
  std::string parts;
  const char* wheels[4] = {"LF", "RF", "LR", "RR"};
  for (int w = 0; w < 4; ++w) {
    const Vector3 at{(w % 2) == 0 ? 0.8f : -0.8f, 0.3f, w < 2 ? -1.4f : 1.4f};
    parts += SceneBlock(std::string(wheels[w]) + "TIRE", at, "MESHFILE=tyre.kvm\n");
    parts += SceneBlock(std::string(wheels[w]) + "SPINDLE", at, "MESHFILE=spindle.kvm\n");
  }
  parts += SceneBlock("FWING", {0.0f, -0.6f, -2.2f}, "MESHFILE=wing.kvm\n");
  parts += SceneBlock("RWING", {0.0f, 0.1f, 2.2f}, "MESHFILE=wing.kvm\n");
  for (int n = 0; n < 12; ++n) parts += SceneBlock("DEBRIS" + std::to_string(n), {}, "MESHFILE=part.kvm\n");
  for (const char* name : {"COCKPIT", "DRIVER", "HELMET", "ARMS", "WHEEL"})
    parts += SceneBlock(name, {0.0f, 0.6f, 0.2f}, "MESHFILE=part.kvm\n");
  WriteWholeFile(folder / "car.scn", SceneBlock("SLOT007", {}, "MESHFILE=body.kvm\n" + parts));
  std::filesystem::create_directories(folder / "Tracks");
  WriteWholeFile(folder / "Tracks/Flat.scn",
                 "LIGHT=Sun\n{\nTYPE=DIRECTIONAL\nDIR=(0,-1,0)\nCOLOR=(255,255,255)\n}\n"
                 "INSTANCE=GROUND\n{\nMESHFILE=track.kvm\n}\n");
}

void BM_LoadOneCar(benchmark::State& state) {
  TempFolder folder;
  WriteCar(folder);
  const std::string previous = platform::WorkingFolder();
  if (!platform::ChangeWorkingFolder(folder.path())) std::abort();
  {
    PlayerFileItems items;
    if (!items.sceneFile.Set("Tracks\\Flat.scn")) std::abort();
    LinkRegistration<PlayerFileItems> itemsLink{items};
    VidMan vidMan;
    SceneEngine engine{vidMan};
    LinkRegistration<SceneEngineService> engineLink{engine};
    if (vidMan.Init() != 0) std::abort();
    DynMan dynMan;
    Slot slot(dynMan);
    slot.entry.slotId = 7;
    slot.entry.controlKind = 1;
    VehicleGraphics car(slot, vidMan);
    for (auto _ : state) {
      car.Load("car.scn");
      if (car.Root() == nullptr) std::abort();
      car.Release();
    }
    vidMan.Post();
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
  }
  platform::ChangeWorkingFolder(previous);
}
BENCHMARK(BM_LoadOneCar)->Unit(benchmark::kMillisecond);

}  // namespace
