// Shadows and visibility groups of the scene engine on the null device.
// Targets: the shadow steps of one view of Kestrel Ridge with 20 dynamic car
// shadows and 8 static maps (maps drawn, then the projection pass preparing
// each shadow) under 1 ms; one triangle collection of a shadow over 20,000
// receiver faces under 1 ms; FindEyeGroup while the eye stays in its group
// under 1 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "boxmesh.h"
#include "engine/groups/groupculling.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/materiallibrary.h"
#include "engine/meshes/kvmwriter.h"
#include "engine/meshes/mesh.h"
#include "engine/projectors/projectorlinks.h"
#include "engine/projectors/projectorview.h"
#include "engine/scenefiles/scenefile.h"
#include "engine/scenes/sceneload.h"
#include "engine/shadows/shadowops.h"
#include "engine/shadows/shadowpass.h"
#include "engine/shadows/shadowprojector.h"
#include "engine/views/viewops.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "kestrelridgescene.h"
#include "platform/process.h"
#include "smalltga.h"
#include "tempfolder.h"

namespace {

// Times three pieces of shadow and visibility work, each over a scene built untimed beforehand.
// The device fixture is constructed before a scene with shadows is loaded, since that load needs
// its shaders and links; being declared first, it is also destroyed last, after the scene has
// gone. A missing scene, car, receiver or group ends a benchmark with an error instead of timing
// an empty one. One untimed call comes before the loop where the steady state is measured, while
// the triangle collection drops its result on each pass to measure the full work.
constexpr std::uint32_t kBothShadowLists = Scene::kStaticShadows | Scene::kDynamicShadows;
constexpr int kCars = 20;
constexpr int kStaticMaps = 8;

// The null device at the lowest shader model, with its level-0 shadow
// projection pair (so that a scene with shadows loads) and the scene
// engine's shadow and projector answers; put back afterwards.
class NullShadowDevice {
 public:
  NullShadowDevice() : device_(CurrentGraphicsDevice()), savedLevel_(device_.combinedLevel) {
    // Shaders are created only when the lookup by name fails, because the benchmark library may
    // run a benchmark function several times on the same current device.
    if (device_.FindShader(vornGraphicsDevice::kBuiltInShader) == nullptr) device_.CreateShaderResources();
    for (const char* name : {"L0SHADOWPROJECT", "L0SHADOWPROJECTAMBIENT"})
      if (device_.FindShader(name) == nullptr) device_.CreateShader(name, 1, "", "default", "default", "", true);
    device_.combinedLevel = 0x101;
    RegisterShadowDrawLinks(device_.sceneLinks);
    RegisterProjectorLinks(&device_.sceneLinks);
  }
  // The links go back to a default-constructed set, while the shaders stay in the device, where
  // the next construction finds them by name.
  ~NullShadowDevice() {
    device_.sceneLinks = SceneDrawLinks{};
    device_.combinedLevel = savedLevel_;
  }
  NullShadowDevice(const NullShadowDevice&) = delete;
  NullShadowDevice& operator=(const NullShadowDevice&) = delete;
  vornGraphicsDevice& Device() { return device_; }

 private:
  vornGraphicsDevice& device_;
  std::int32_t savedLevel_;
};

// Where the view looks: the world point this far ahead of its eye.
Vector3 Ahead(View& view, float distance) {
  // The pose is updated first so that cameraMatrix matches the view's present position. A distance
  // of 0 gives the eye itself.
  UpdateView(view, kUpdatePose);
  Vector3 point;
  Matrix4::TransformPoint(Vector3{0.0f, 0.0f, distance}, point, view.cameraMatrix);
  return point;
}

void BM_ShadowStepsOfOneKestrelRidgeView(benchmark::State& state) {
  const bool sunTurning = state.range(0) != 0;
  NullShadowDevice null;
  KestrelRidgeScene track(kBothShadowLists | Scene::kNoReport);
  Scene* scene = track.GetScene();
  View* view = scene != nullptr ? track.LookAlongTheStraight(1280, 720) : nullptr;
  if (view == nullptr) {
    state.SkipWithError("Kestrel Ridge did not load with shadows");
    return;
  }
  view->flags |= View::kDrawShadows;
  const Vector3 eye = Ahead(*view, 0.0f);
  // Subtracting the two points cancels the eye's position and leaves the viewing direction.
  const Vector3 along = Ahead(*view, 1.0f) - eye;
  // Twenty placeholder cars two by two down the straight ahead, each body
  // casting a dynamic shadow.
  for (int n = 0; n < kCars; ++n) {
    if (LoadSceneFile(*scene, "GameData\\Vehicles\\MultiplayerVehicle.SCN", 0) != 0) {
      state.SkipWithError("the placeholder car did not load");
      return;
    }
    // The car just loaded is taken as the last moveable instance, so it must be picked up before
    // the next load adds another.
    Instance* car = scene->moveableInstances.back();
    // Integer division puts two cars in each row: n = 0 and 1 stand 12 ahead, n = 18 and 19 stand
    // 12 + 8 * 9 = 84 ahead. The vector (-z, 0, x) is at right angles to the direction on the
    // ground plane and sets the pair 2.5 to either side; the last term lowers them 3 below the
    // eye.
    const Vector3 at = eye + along * (12.0f + 8.0f * static_cast<float>(n / 2)) +
                       Vector3{-along.z, 0.0f, along.x} * (n % 2 == 0 ? -2.5f : 2.5f) - Vector3{0.0f, 3.0f, 0.0f};
    SetInstancePosition(*car, at.x, at.y, at.z);
    // The matrix is refreshed after the move and before the shadow is attached, so the caster is
    // not set up from the old place.
    RefreshInstanceMatrix(*car, nullptr);
    if (car->meshes.empty() || AttachShadowCaster(*scene, *car->meshes.front(), car, 0, 0, 0) != 0) {
      state.SkipWithError("a car's shadow was not made");
      return;
    }
  }
  // The eight small pieces of scenery nearest the eye cast static shadows.
  std::vector<Instance*> scenery;
  // staticInstances serves only when readStaticInstances is empty. Instances without a mesh are
  // left out because front() is taken from the chosen ones below.
  for (Instance* instance : scene->readStaticInstances.empty() ? scene->staticInstances : scene->readStaticInstances)
    if (!instance->meshes.empty() && instance->radius > 0.0f && instance->radius < 20.0f) scenery.push_back(instance);
  // Squared distances sort in the same order as distances and spare the square roots.
  std::sort(scenery.begin(), scenery.end(), [&eye](const Instance* a, const Instance* b) {
    return (a->worldCentre - eye).LengthSquared() < (b->worldCentre - eye).LengthSquared();
  });
  if (scenery.size() < kStaticMaps) {
    state.SkipWithError("too little scenery for eight static maps");
    return;
  }
  for (int n = 0; n < kStaticMaps; ++n)
    AttachShadowCaster(*scene, *scenery[static_cast<std::size_t>(n)]->meshes.front(), scenery[static_cast<std::size_t>(n)],
                       0, 0, 0);
  // Without a directional light this stays null, and both variants then run the same steps.
  Light* sun = scene->directionalLights.empty() ? nullptr : scene->directionalLights.front().get();
  const auto steps = [&] {
    if (sunTurning && sun != nullptr) sun->flags |= Light::kDirectionChanged;
    DrawViewShadowMaps(*scene, *view);
    null.Device().DrawShadowLists(scene, view);
  };
  // One untimed pass keeps first-time work out of the measured loop.
  steps();
  for (auto _ : state) steps();
  state.counters["maps"] = static_cast<double>(scene->shadowMapsDrawn);
  state.counters["dynamic"] = static_cast<double>(scene->dynamicShadows.size());
  state.counters["static"] = static_cast<double>(scene->staticShadows.size());
}
BENCHMARK(BM_ShadowStepsOfOneKestrelRidgeView)->Arg(0)->Arg(1)->ArgName("sunTurning")->Unit(benchmark::kMicrosecond);

// A flat 100 x 100 grid of quads (20,000 faces) with a box standing on it,
// in a temporary working folder.
class ReceiverGrid {
 public:
  // The working folder is read in the initialiser list, before the body changes it. folder_ is
  // declared first and so destroyed last, once the destructor has moved back out of it.
  ReceiverGrid() : previous_(platform::WorkingFolder()) {
    platform::ChangeWorkingFolder(folder_.path());
    WriteWholeFile(folder_ / "stone.tga", SmallTga());
    std::vector<Vector3> positions;
    std::vector<std::uint16_t> indices;
    constexpr int kSide = 100;
    // 101 x 101 = 10,201 vertices, 0.2 apart, run from -10 to 10 on both axes.
    for (int z = 0; z <= kSide; ++z)
      for (int x = 0; x <= kSide; ++x)
        positions.push_back({static_cast<float>(x - kSide / 2) * 0.2f, 0.0f, static_cast<float>(z - kSide / 2) * 0.2f});
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x) {
        // The highest index is 100 * 101 + 100 = 10,200, which fits in 16 bits; a side of 256
        // quads would not.
        const auto at = [](int column, int row) { return static_cast<std::uint16_t>(row * (kSide + 1) + column); };
        for (std::uint16_t index : {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x + 1, z)})
          indices.push_back(index);
      }
    KvmWriter writer;
    writer.AddMaterial(KvmWriter::PlainMaterial("STONE", "stone.tga"));
    writer.AddFacesFor(writer.AddSection(KvmWriter::StreamSection(positions, indices, 0)));
    writer.FitBounds();
    const std::vector<std::uint8_t> bytes = writer.Build();
    WriteWholeFile(folder_ / "grid.kvm", std::string(bytes.begin(), bytes.end()));
    WriteBoxMesh(folder_ / "box.kvm", {MeshBox{}}, "STONE");
    // The mesh files are named relative to the working folder, so they are written before the
    // load. The benchmark looks the caster up by the name CAR.
    WriteWholeFile(folder_ / "grid.scn",
                   "LIGHT=SUN\n{\nTYPE=DIRECTIONAL\nDIR=(0.3,-1,0.2)\n}\n"
                   "INSTANCE=GRID\n{\nMESHFILE=grid.kvm SHADOWRECEIVER=(TRUE)\n}\n"
                   "INSTANCE=CAR\n{\nMOVEABLE=TRUE\nPOS=(0,1,0)\nMESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 64, 64)\n}\n");
    // A failed load leaves a null pointer, which the destructor and the benchmark both test.
    if (LoadScene(nullptr, &scene_, "grid.scn", kBothShadowLists | Scene::kNoReport) != 0) scene_ = nullptr;
  }
  ~ReceiverGrid() {
    if (scene_ != nullptr) UnloadScene(nullptr, scene_);
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    platform::ChangeWorkingFolder(previous_);
  }
  ReceiverGrid(const ReceiverGrid&) = delete;
  ReceiverGrid& operator=(const ReceiverGrid&) = delete;
  Scene* GetScene() { return scene_; }

 private:
  TempFolder folder_;
  std::string previous_;
  Scene* scene_ = nullptr;
};

void BM_ShadowTriangleCollectionOverTwentyThousandFaces(benchmark::State& state) {
  NullShadowDevice null;
  ReceiverGrid grid;
  Scene* scene = grid.GetScene();
  Instance* car = scene != nullptr ? FindInstance(*scene, "CAR") : nullptr;
  SceneShadow* shadow = car != nullptr && !car->meshes.empty() ? car->meshes.front()->shadow : nullptr;
  if (shadow == nullptr || shadow->projector == nullptr || scene->staticReceivers.empty()) {
    state.SkipWithError("the grid scene did not load with its shadow and receiver");
    return;
  }
  ShadowProjector& projector = *shadow->projector;
  // Projector and frustum are brought up to date once, outside the loop, so that only the
  // collection is timed.
  UpdateShadowProjector(*shadow);
  UpdateProjectorFrustum(projector);
  projector.rebuildInterval = 0.0f;
  std::size_t collected = 0;
  for (auto _ : state) {
    // Forgetting the last result is part of the timed pass; without it the update could find its
    // geometry already there.
    ForgetProjectorGeometry(projector);
    benchmark::DoNotOptimize(UpdateProjectorGeometry(projector, &scene->staticReceivers, nullptr));
    collected = projector.receivers.size() + projector.extraBatches.size();
  }
  state.counters["batches"] = static_cast<double>(collected);
  // 100 x 100 quads of two triangles make 20,000 faces a pass, so the item rate reads as faces per
  // second.
  state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_ShadowTriangleCollectionOverTwentyThousandFaces)->Unit(benchmark::kMicrosecond);

void BM_FindEyeGroupWhileTheEyeStaysInItsGroup(benchmark::State& state) {
  KestrelRidgeScene track;
  Scene* scene = track.GetScene();
  View* view = scene != nullptr ? track.LookAlongTheStraight(1280, 720) : nullptr;
  if (view == nullptr || scene->groups.empty()) {
    state.SkipWithError("Kestrel Ridge did not load with its groups");
    return;
  }
  // The eye at the middle of the first stretch's box.
  const Vector3 eye = scene->groups.front()->centre;
  // The position is passed negated, unlike the world point it comes from.
  SetViewPosition(*view, -eye.x, -eye.y, -eye.z);
  UpdateView(*view, kUpdatePose);
  // This first search is untimed and settles the group, so the loop measures repeated searches
  // from an unmoved eye.
  SceneGroup* group = FindEyeGroup(*scene, *view);
  if (group == nullptr) {
    state.SkipWithError("no group holds the eye");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(FindEyeGroup(*scene, *view));
  // Reports 1 when a search after the loop still gives the group found before it.
  state.counters["sameGroup"] = FindEyeGroup(*scene, *view) == group ? 1.0 : 0.0;
}
BENCHMARK(BM_FindEyeGroupWhileTheEyeStaysInItsGroup)->Unit(benchmark::kNanosecond);

}  // namespace
