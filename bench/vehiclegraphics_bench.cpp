// Car graphics on the null device in a flat track scene: loading one car of
// about 5,000 triangles (body, four tyres and spindles, both wings, twelve
// debris parts, cockpit and driver) and releasing it (target: under 50 ms a
// load); one frame's drawing update of a full field of 105 such cars (under
// 1 ms); one impact on a body of 20,000 vertices (under 0.5 ms); and that
// body taken back to time 0 and forward again over 20 impacts (under 2 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
#include "vehicle/car/cardrawstate.h"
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

void WriteMesh(const TempFolder& folder, const char* file, const std::vector<MeshBox>& boxes, const char* material) {
  if (!WriteBoxMesh(folder / file, boxes, material)) std::abort();
}

// A car under its root "SLOT<nnn>": the body mesh given, then the parts.
std::string CarScene(std::int32_t slot, const char* bodyMesh) {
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
  char root[16];
  std::snprintf(root, sizeof root, "SLOT%03d", slot);
  return SceneBlock(root, {}, std::string("MESHFILE=") + bodyMesh + "\n" + parts);
}

void WriteCar(const TempFolder& folder) {
  WriteMesh(folder, "track.kvm", Row(1, {}, {50.0f, 0.1f, 50.0f}), "ASPHALT");
  WriteMesh(folder, "body.kvm", Row(250, {0.0f, 0.5f, -2.0f}, {0.8f, 0.4f, 0.008f}), "WCCARBODY");
  WriteMesh(folder, "tyre.kvm", Row(25, {0.0f, 0.0f, -0.3f}, {0.15f, 0.3f, 0.012f}), "RUBBER");
  WriteMesh(folder, "spindle.kvm", Row(5, {}, {0.05f, 0.2f, 0.04f}), "DISCGLOW");
  WriteMesh(folder, "wing.kvm", Row(20, {0.0f, 0.9f, 0.0f}, {0.9f, 0.02f, 0.01f}), "WCWING");
  WriteMesh(folder, "part.kvm", Row(4, {}, {0.1f, 0.1f, 0.05f}), "WCEXTRA0");
  WriteWholeFile(folder / "car.scn", CarScene(7, "body.kvm"));
  std::filesystem::create_directories(folder / "Tracks");
  WriteWholeFile(folder / "Tracks/Flat.scn",
                 "LIGHT=Sun\n{\nTYPE=DIRECTIONAL\nDIR=(0,-1,0)\nCOLOR=(255,255,255)\n}\n"
                 "INSTANCE=GROUND\n{\nMESHFILE=track.kvm\n}\n");
}

// A body of 20,000 vertices: 2,500 small boxes of 8 corners in a curved
// shell 1.6 m wide and 4.4 m long (25 across, 100 along), which the damage
// file names as the part that dents.
void WriteDentingCar(const TempFolder& folder) {
  std::vector<MeshBox> shell;
  for (int along = 0; along < 100; ++along)
    for (int across = 0; across < 25; ++across)
      shell.push_back({{-0.8f + 0.064f * static_cast<float>(across), 0.5f + 0.2f * std::sin(0.12f * across),
                        -2.2f + 0.044f * static_cast<float>(along)},
                       {0.03f, 0.01f, 0.02f}});
  WriteMesh(folder, "shell.kvm", shell, "WCCARBODY");
  WriteWholeFile(folder / "dented.scn", CarScene(7, "shell.kvm"));
  WriteWholeFile(folder / "car.hdv", "DamageFile=car_damage\n");
  WriteWholeFile(folder / "car_damage.ini",
                 "[PHYSICAL]\nDefaultLimit=0.3\nForceFieldSphere=(0,0.5,0,0.3)\nDeformableInstance=\"SLOT\"\n");
}

// The flat track loaded on the null device, the folder the working folder,
// for the life of this object.
class NullDeviceTrack {
 public:
  explicit NullDeviceTrack(const TempFolder& folder) : previous_(platform::WorkingFolder()) {
    if (!platform::ChangeWorkingFolder(folder.path())) std::abort();
    if (!items_.sceneFile.Set("Tracks\\Flat.scn")) std::abort();
    if (vidMan_.Init() != 0) std::abort();
  }
  ~NullDeviceTrack() {
    vidMan_.Post();
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    platform::ChangeWorkingFolder(previous_);
  }
  NullDeviceTrack(const NullDeviceTrack&) = delete;
  NullDeviceTrack& operator=(const NullDeviceTrack&) = delete;

  VidMan& Video() { return vidMan_; }

 private:
  std::string previous_;
  PlayerFileItems items_;
  LinkRegistration<PlayerFileItems> itemsLink_{items_};
  VidMan vidMan_;
  SceneEngine engine_{vidMan_};
  LinkRegistration<SceneEngineService> engineLink_{engine_};
};

// One slot with its car's graphics (released before the track goes).
struct LoadedCar {
  LoadedCar(DynMan& dynMan, VidMan& vidMan, std::int32_t id) : slot(dynMan), graphics(slot, vidMan) {
    slot.entry.slotId = id;
    slot.entry.controlKind = 1;
  }
  ~LoadedCar() { graphics.Release(); }
  LoadedCar(const LoadedCar&) = delete;
  LoadedCar& operator=(const LoadedCar&) = delete;
  Slot slot;
  VehicleGraphics graphics;
};

void BM_LoadOneCar(benchmark::State& state) {
  TempFolder folder;
  WriteCar(folder);
  NullDeviceTrack track(folder);
  DynMan dynMan;
  LoadedCar car(dynMan, track.Video(), 7);
  for (auto _ : state) {
    car.graphics.Load("car.scn");
    if (car.graphics.Root() == nullptr) std::abort();
    car.graphics.Release();
  }
}
BENCHMARK(BM_LoadOneCar)->Unit(benchmark::kMillisecond);

// One frame of drawing updates for a field of 105 cars, each moved on along
// a circle with its wheels turning, steering and its brake lights switching.
void BM_UpdateFullField(benchmark::State& state) {
  constexpr std::int32_t kCars = 105;
  TempFolder folder;
  WriteCar(folder);
  for (std::int32_t n = 0; n < kCars; ++n)
    WriteWholeFile(folder / ("car" + std::to_string(n) + ".scn"), CarScene(n, "body.kvm"));
  NullDeviceTrack track(folder);
  DynMan dynMan;
  std::vector<std::unique_ptr<LoadedCar>> cars;
  for (std::int32_t n = 0; n < kCars; ++n) {
    cars.push_back(std::make_unique<LoadedCar>(dynMan, track.Video(), n));
    cars.back()->graphics.Load(("car" + std::to_string(n) + ".scn").c_str());
    if (cars.back()->graphics.Root() == nullptr) std::abort();
  }
  VehicleGraphics::FrameView view;
  view.frameTime = 1.0f / 60.0f;
  double time = 0.0;
  for (auto _ : state) {
    time += view.frameTime;
    view.time = time;
    for (std::int32_t n = 0; n < kCars; ++n) {
      const float turn = static_cast<float>(time) * 0.1f + 0.06f * static_cast<float>(n);
      CarDrawState drawn;
      drawn.position = {40.0f * std::cos(turn), 0.3f, 40.0f * std::sin(turn)};
      drawn.angles = {0.0f, turn, 0.0f};
      drawn.steering = 0.2f * std::sin(turn);
      drawn.brakeLights = (n + static_cast<std::int32_t>(time)) % 2 == 0;
      for (CarDrawState::Wheel& wheel : drawn.wheels) {
        wheel.drawn = true;
        wheel.travel = 0.01f * std::sin(turn * 7.0f);
        wheel.rotation = std::fmod(static_cast<float>(time) * 80.0f, 50.0f);
        wheel.spin = 60.0f;
        wheel.steering = drawn.steering * 0.3f;
      }
      view.viewedCar = n == 0;
      view.cameraDistanceSquared = 25.0f * static_cast<float>(n * n);
      cars[static_cast<std::size_t>(n)]->graphics.Update(drawn, view);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_UpdateFullField)->Unit(benchmark::kMicrosecond);

// The 20,000-vertex body loaded with its damage file.
std::unique_ptr<LoadedCar> LoadDentingCar(DynMan& dynMan, VidMan& vidMan) {
  auto car = std::make_unique<LoadedCar>(dynMan, vidMan, 7);
  car->slot.preparedDefinition = "car.hdv";
  car->graphics.Load("dented.scn");
  if (car->graphics.Root() == nullptr || car->graphics.deformables.size() != 1) std::abort();
  std::size_t vertices = 0;
  for (const Deformable::MeshVertices& mesh : car->graphics.deformables[0]->Meshes()) vertices += mesh.vertices.size();
  if (vertices != 20000) std::abort();
  return car;
}

// The n-th of a row of hits along both flanks, each pushing 15 cm inwards.
void Hit(VehicleGraphics& graphics, std::int32_t n, float time) {
  const float side = n % 2 == 0 ? 1.0f : -1.0f;
  const Vector3 point{0.8f * side, 0.55f, -2.0f + 0.2f * static_cast<float>(n)};
  graphics.ApplyImpact(time, point + graphics.graphicalOffset, {-0.15f * side, 0.0f, 0.02f});
}

// The folder holding the box car and the denting body, written first.
struct DentingCarFolder : TempFolder {
  DentingCarFolder() {
    WriteCar(*this);
    WriteDentingCar(*this);
  }
};

// The denting body loaded on the null device.
struct DentingCarRig {
  DentingCarFolder folder;
  NullDeviceTrack track{folder};
  DynMan dynMan;
  const std::unique_ptr<LoadedCar> car = LoadDentingCar(dynMan, track.Video());
};

void BM_ImpactOnLargeBody(benchmark::State& state) {
  DentingCarRig rig;
  LoadedCar* car = rig.car.get();
  std::int32_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    car->graphics.ResetDeformation();
    state.ResumeTiming();
    Hit(car->graphics, n, 1.0f);
    n = (n + 1) % 20;
  }
}
BENCHMARK(BM_ImpactOnLargeBody)->Unit(benchmark::kMicrosecond);

void BM_BackToStartAndForwardOverTwentyImpacts(benchmark::State& state) {
  DentingCarRig rig;
  LoadedCar* car = rig.car.get();
  for (std::int32_t n = 0; n < 20; ++n) Hit(car->graphics, n, 1.0f + static_cast<float>(n));
  if (car->graphics.deformables[0]->EventCount() != 20) std::abort();
  for (auto _ : state) {
    car->graphics.ApplyDeformationAll(0.0f);
    car->graphics.ApplyDeformationAll(30.0f);
  }
}
BENCHMARK(BM_BackToStartAndForwardOverTwentyImpacts)->Unit(benchmark::kMicrosecond);

}  // namespace
