// The surface effects at their worst: every reaction of the sample terrain
// data file with all its particles live, and one frame's update of them all
// with 20 cars in the flow list (the time per frame is the figure to read).
// Emitting one wheel's four sub-steps of dust, dirt, smoke, spray and marks
// must allocate nothing: the "allocations" counter is the figure (target 0).
// Drawing 2,000 active copies facing the viewer and sorted back to front,
// written for one view on the null device (target: under 0.5 ms a frame).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/services/camera.h"
#include "app/services/scene.h"
#include "app/services/vehicles.h"
#include "engine/particles/particledraw.h"
#include "engine/particles/particleemitters.h"
#include "engine/particles/particlesystem.h"
#include "engine/scenes/sceneload.h"
#include "foundation/archives/masfile.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/terrain/effectscamera.h"
#include "world/terrain/effectscars.h"
#include "world/terrain/flowlist.h"
#include "world/terrain/terraindatafile.h"
#include "world/terrain/terrainsoundnames.h"
#include "world/terrain/wheeleffectstate.h"

namespace {

// Atomic because operator new may run on any thread. Relaxed order is enough, as the number guards
// no other data.
std::atomic<long> allocations{0};

}  // namespace

// Every allocation of the program counted; the replaced pair hands memory
// to and from malloc, which the compiler cannot see matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // A request for 0 bytes becomes 1, since malloc(0) may return null and that would be thrown as
  // bad_alloc here, although new must give a valid pointer for size 0.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The compiler may call the sized form instead of the plain one, so both must release with free to
// match the malloc above.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kCars = 20;

// Time stands still at 100 s with a frame of 1/60 s. Fill emits its puffs and spray with time 99,
// one second before this clock.
class FixedClock : public VidManService {
 public:
  double SessionClock() const override { return 100.0; }
  double FrameTime() const override { return 1.0 / 60.0; }
};

class StillCamera : public EffectsCamera {
 public:
  bool ActiveVelocity(Vector3& v) override {
    v = {};
    return true;
  }
};

// Twenty cars along a straight, 6 m apart.
class TwentyCars : public EffectsCars, public DynManService {
 public:
  bool Car(std::int32_t slot, EffectsCar& car) override {
    // Slot 19, the last, stands at x = 114. The boxes are 2 m wide along x, so 4 m stay free
    // between neighbours.
    car.position = {6.0f * static_cast<float>(slot), 0.0f, 0.0f};
    car.orientation = Matrix3::Identity();
    car.boxLow = {-1.0f, -0.3f, -2.4f};
    car.boxHigh = {1.0f, 1.1f, 2.4f};
    return true;
  }
  std::int32_t ViewedSlot() override { return 0; }
  std::int32_t ActiveSlotCount() const override { return kCars; }
  // Active cars fill slots 0 to 19 without gaps, so the n-th active car is slot n.
  std::int32_t ActiveSlot(std::int32_t n) const override { return n; }
};

// The sample terrain data file's reactions, each full of particles among
// the cars.
struct FullEffects {
  // The track scene the reactions' particle systems go into.
  Scene scene;
  PlayerFileItems settings;
  FixedClock clock;
  StillCamera camera;
  TwentyCars cars;
  // The links are declared after the objects they refer to: they are constructed after them and
  // destroyed before them, so no link outlives its object. Keep that order when adding a service.
  // The one cars object is registered twice, once for each interface it implements.
  LinkRegistration<PlayerFileItems> settingsLink{settings};
  LinkRegistration<VidManService> clockLink{clock};
  LinkRegistration<EffectsCamera> cameraLink{camera};
  LinkRegistration<EffectsCars> carsLink{cars};
  LinkRegistration<DynManService> dynManLink{cars};
  TerrainDataFile file;
  FlowList flow;
  FlowSphere sphere;

  FullEffects() {
    // The global list holds a pointer to a member of this struct, which is why the destructor must
    // take it out again.
    SceneList().push_back(&scene);
    // Constant seeds make the random sequence start at the same place for each FullEffects.
    randomSource.Fill(3u, 5u);
    const std::string locations = std::string(VELORA_CONTENT_DIR) + "GameData/Locations/";
    MASFile* textures = nullptr;
    // The archive is opened before the data file is read and stays open until the particles of all
    // reactions have been created. The pointer starts as null, so the close below is skipped if
    // the open leaves it unset.
    OpenMASFile(&textures, (locations + "COMMONMAPS.MAS").c_str(), false);
    TerrainDataFile::Context context;
    context.trackKey = "KestrelRidge";
    context.reaction.colourDepth = 32;
    context.reaction.waypointCount = 2000;
    TerrainSoundNames sounds;
    file.Read(locations + "terrain.tdf", context, sounds);
    for (std::size_t i = 0; i < file.reactions.size(); ++i) {
      file.reactions[i].CreateParticles(static_cast<std::int32_t>(i), true, sphere);
    }
    if (textures != nullptr) CloseMASFile(textures, false);
    // Filling comes after CreateParticles has run for every reaction, and the flow list is built
    // last.
    for (Reaction& reaction : file.reactions) Fill(reaction);
    flow.Build();
  }
  ~FullEffects() { std::erase(SceneList(), &scene); }

  // Makes one emission for each unit of the reaction's capacity, through the call that suits its
  // kind. Positions repeat every 120 along x, which spans the row of cars, and every 7 across z: n
  // = 125 lands at x = 5, z = 3.
  void Fill(Reaction& reaction) {
    for (std::int32_t n = 0; n < reaction.capacity; ++n) {
      const float x = static_cast<float>(n % (6 * kCars));
      const Vector3 at{x, 0.3f, 0.5f * static_cast<float>(n % 7)};
      const Vector3 v{30.0f, 1.0f, 0.0f};
      switch (reaction.kind) {
        case Reaction::kSpray:
        case Reaction::kSplash:
          reaction.EmitSpray(99.0f, at, v, 1.0f, nullptr, 3, 1.0f);
          break;
        case Reaction::kSpark:
          reaction.Emit(at, 1.0f, v, 1.0f, nullptr);
          break;
        case Reaction::kParticle:
          reaction.EmitDebris(at, 1.0f, v, 1.0f, nullptr);
          break;
        case Reaction::kSkid:
        case Reaction::kSoftSkid:
        case Reaction::kWetSkid:
        case Reaction::kGroove:
        case Reaction::kWetGroove:
        case Reaction::kWallSkid: {
          // A mark needs two ends, so each pass lays a separate piece 0.2 m long with the same
          // colour at both.
          StripSection a, b;
          a.centre = at;
          b.centre = at + Vector3{0.2f, 0.0f, 0.0f};
          a.colour = b.colour = 0xFEFFFFFFu;
          reaction.AddStripSegment(a, b);
          break;
        }
        default:
          // The remaining kinds are emitted as puffs at a tenth of the speed, 3 m/s along x
          // instead of 30.
          reaction.EmitPuff(99.0f, at, v * 0.1f, 1.0f, nullptr, 1, 104, 1.0f);
          break;
      }
    }
  }
};

void BM_FrameUpdateAtCapacity(benchmark::State& state) {
  FullEffects effects;
  EffectsFrame frame;
  // Read after FullEffects is built, when its clock is already registered, and then kept for the
  // whole run: each iteration updates with the same frame time.
  frame.time = CurrentEffectsTime();
  frame.flow = &effects.flow;
  frame.sphere = &effects.sphere;
  frame.hasCamera = true;
  frame.viewedSlot = 0;
  frame.rainsprayFlow = 3;
  frame.sparkFlow = 3;
  std::int64_t particles = 0;
  // Counted once before the loop, so the counter gives the particles at the start, not those left
  // after the updates.
  for (const Reaction& reaction : effects.file.reactions) particles += reaction.LiveCount();
  for (auto _ : state) {
    // Rebuilding the flow list is timed along with the updates, as part of the frame.
    effects.flow.Build();
    for (Reaction& reaction : effects.file.reactions) reaction.Update(frame);
  }
  state.counters["particles"] = static_cast<double>(particles);
  state.counters["reactions"] = static_cast<double>(effects.file.reactions.size());
}
BENCHMARK(BM_FrameUpdateAtCapacity)->Unit(benchmark::kMicrosecond);

void BM_WheelEmissionAllocatesNothing(benchmark::State& state) {
  FullEffects effects;
  TerrainMaterial* surface = nullptr;
  for (TerrainMaterial& material : effects.file.materials) {
    // Picks the material with the most reactions, to exercise as many emitters as possible. The
    // comparison is strict, so the first of equals wins and a material without reactions is not
    // chosen.
    if (material.reactionCount > (surface != nullptr ? surface->reactionCount : 0)) surface = &material;
  }
  WheelEffectState wheel;
  // All amounts and intensities are set to 1, so that none of these effects is left out for a zero
  // strength.
  wheel.dustAmount = wheel.dirtAmount = wheel.tireSmokeAmount = wheel.sprayAmount = 1.0f;
  wheel.skidIntensity = wheel.softSkidIntensity = wheel.wetSkidIntensity = 1.0f;
  wheel.markHalfWidth = 0.15f;
  float time = 0.0f;
  long allocated = 0;
  for (auto _ : state) {
    // At 40 m/s a step of 0.025 s moves the wheel 1 m, so each iteration emits and lays marks at a
    // new place.
    time += 0.025f;
    const Vector3 p{40.0f * time, 0.0f, 0.0f};
    // The count is taken right around the two calls, which keeps the setup and the benchmark
    // library's own allocations out. It covers the whole process, however, so an allocation on
    // another thread in between would be included.
    const long before = allocations.load(std::memory_order_relaxed);
    surface->EmitWheelReactions(wheel, time, p, {40.0f, 0.0f, 0.0f}, nullptr, 3);
    surface->LayWheelMarks(wheel, p, {0.0f, 1.0f, 0.0f});
    allocated += allocations.load(std::memory_order_relaxed) - before;
  }
  // This is the sum over all iterations, not an average, so even a single allocation shows.
  state.counters["allocations"] = static_cast<double>(allocated);
}
BENCHMARK(BM_WheelEmissionAllocatesNothing);

void BM_DrawCopiesFacingAndSorted(benchmark::State& state) {
  constexpr std::int32_t kEmitters = 2000;
  Scene scene;
  ParticleDescription description;
  InitParticleDescription(description);
  std::snprintf(description.name.data(), description.name.size(), "BENCH_SMOKE");
  description.flags = ParticleDescription::kPlane | ParticleDescription::kFaceViewer;
  description.count = kEmitters;
  ParticleSystem* system = nullptr;
  if (CreateParticleSystem(&scene, &system, description) != 0) {
    state.SkipWithError("the particle system could not be made");
    return;
  }
  system->flags |= ParticleSystem::kBackToFront;
  SetActiveEmitterCount(system, kEmitters);
  for (std::int32_t n = 0; n < kEmitters; ++n) {
    const float f = static_cast<float>(n);
    // The remainders scatter the copies over 200 x 6 x 90 m in an order unrelated to depth, giving
    // the sort real work. Copy 100, for example, lies at about (130, 1, 40).
    SetParticleEmitterPosition(system, n, std::fmod(f * 7.3f, 200.0f), std::fmod(f * 0.37f, 6.0f), std::fmod(f * 3.1f, 90.0f));
    SetParticleEmitterScale(system, n, 1.5f, 1.5f, 1.5f);
  }
  View view;
  float turn = 0.0f;
  for (auto _ : state) {
    // The viewer moves, so every frame faces and orders the copies anew.
    turn += 0.01f;
    view.transform.SetAngles(0.1f, turn, 0.0f);
    // The eye circles the origin at a radius of 100 m and a height of 2 m, taking about 628 frames
    // for a full turn.
    view.eye = {100.0f * std::cos(turn), 2.0f, 100.0f * std::sin(turn)};
    DrawParticleSystem(*system, scene, view);
  }
  // Read back from the system rather than from kEmitters, so the report shows how many copies were
  // really active.
  state.counters["emitters"] = static_cast<double>(system->activeCount);
}
BENCHMARK(BM_DrawCopiesFacingAndSorted)->Unit(benchmark::kMicrosecond);

}  // namespace
