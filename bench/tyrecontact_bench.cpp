// The player car's tyre contact: the four UpdateContact calls of one physics
// step, the car at 50 m/s, over a height tree of the rolling ground of
// 316 x 316 cells of 10 m that aibody_bench drives on (two triangles a
// cell, about 200,000). Target: under 2 us for all four on one core.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/base/link.h"
#include "hatmeshes.h"
#include "physics/rigidbody.h"
#include "vehicle/links/terrainsurface.h"
#include "vehicle/playercar/hdwheel.h"
#include "vehicle/tyres/tireslipcurve.h"
#include "world/heighttree/hatmaterials.h"
#include "world/heighttree/heighttree.h"
#include "world/heighttree/splitdirections.h"
#include "world/terrain/terrainmaterial.h"

namespace {

constexpr int kCells = 316;
constexpr double kCell = 10.0;
constexpr double kSpeed = 50.0;
// At 50 m/s one step moves the car 50 / 360, about 0.14 m.
constexpr double kStep = 1.0 / 360.0;
constexpr double kRadius = 0.33;
// 3,600 steps of 1/360 s cover 500 m, so the wheels run from about x = 300 to x = 800, well inside
// the 3,160 m of ground.
constexpr int kPathSteps = 3600;  // ten seconds of driving, then round again

// Waves of 0.6 m amplitude. A full wave takes 2 pi / 0.21, about 30 cells or 299 m, along x, and
// about 37 cells or 370 m along z.
double RollingHeight(double x, double z) {
  return 0.6 * std::sin(x / kCell * 0.21) * std::cos(z / kCell * 0.17);
}

class Asphalt : public HatMaterials {
 public:
  Asphalt() {
    road.dryGrip = 1.0f;
    road.bumpAmplitude = 0.001f;
    // Wave number for a bump wavelength of 2.5, about 2.51 radians per unit of length.
    road.bumpWaveNumber = static_cast<float>(2.0 * std::numbers::pi / 2.5);
  }
  // Every material index gets the same road, so the mesh needs no material table of its own.
  TerrainMaterial* GetTerrainMaterial(int) override { return &road; }
  TerrainMaterial road;
};

// The whole scene of the benchmark. Each linked object is declared before its registration, so on
// destruction the registration goes first. The wheels point at the bodies and the curve in here,
// so a Rig must stay where it was built.
struct Rig {
  Asphalt materials;
  LinkRegistration<HatMaterials> materialsLink{materials};
  TerrainSurface surface;
  LinkRegistration<VehicleSurface> surfaceLink{surface};
  HeightTree tree;
  LinkRegistration<HeightTree> treeLink{tree};
  TireSlipCurve curve;
  std::array<RigidBody, 4> bodies;
  std::array<HDWheel, 4> wheels;
  // Each wheel's centre along the path, 1 cm into the ground.
  std::array<std::vector<Vector3d>, 4> path;

  Rig() {
    InitSplitDirections();
    HatGround ground;
    AddPatch(ground, RectangleMap(0.0, 0.0, kCells * kCell, kCells * kCell), kCells, kCells, RollingHeight);
    tree.ComputeBounds(ground);
    tree.Build(ground);
    tree.BuildGrid();
    std::vector<double> points;
    // The curve rises from 0 to its peak of about 1 near point 14, where 1.4 * atan(0.15 * i)
    // passes pi / 2, then falls to about 0.92 at point 39.
    for (int i = 0; i < 40; ++i) points.push_back(std::sin(1.4 * std::atan(0.15 * i)));
    curve.Build(points);
    // Driving along +x: the axles along z.
    Matrix3d orientation;
    orientation.FromEuler({0.0, std::numbers::pi / 2.0, 0.0});
    // Front axle at x = 300 and rear at 297.4, a wheelbase of 2.6 m, with 1.6 m between left and
    // right. The heights are 0 here because the path takes them from the ground.
    const std::array<Vector3d, 4> mounts{Vector3d{300.0, 0.0, 800.8}, Vector3d{300.0, 0.0, 799.2},
                                         Vector3d{297.4, 0.0, 800.8}, Vector3d{297.4, 0.0, 799.2}};
    for (std::size_t w = 0; w < 4; ++w) {
      RigidBody& body = bodies[w];
      body.Init("wheel", 20.0, {1.0, 0.6, 0.6});
      body.orientation = orientation;
      body.UpdateWorldInertia();
      body.velocity = {kSpeed, 0.0, 0.0};
      // Rolling without slip: 50 / 0.33 is about 151.5 rad/s about the wheel's own axis, matching
      // wheel.spin below.
      body.SetAngularVelocity(orientation.Column(0) * (kSpeed / kRadius));
      HDWheel& wheel = wheels[w];
      wheel.index = static_cast<std::int32_t>(w);
      wheel.wheelBody = &body;
      wheel.Radius = kRadius;
      wheel.Width = 0.28;
      wheel.tyreSpring = 250000.0;
      wheel.tyreDamper = 500.0;
      wheel.latPeak.Set(0.1, 0.08, 5000.0);
      wheel.longPeak.Set(0.12, 0.1, 5000.0);
      wheel.latCurve = wheel.brakingCurve = wheel.tractiveCurve = &curve;
      wheel.PneumaticTrail = 1e-5;
      wheel.spin = kSpeed / kRadius;
      // The path is worked out beforehand, so the ground search that places the wheels is not part
      // of the timed step.
      for (int step = 0; step < kPathSteps; ++step) {
        const Vector3d at = mounts[w] + Vector3d{kSpeed * kStep * step, 0.0, 0.0};
        HeightQuery query;
        // The query starts at height 100, far above the highest ground of 0.6.
        query.Init(at.x, 100.0, at.z, 0.0, nullptr);
        tree.FindPolygon(query);
        path[w].push_back({at.x, query.resultHeight + kRadius - 0.01, at.z});
      }
    }
  }
  // The position wraps but the time does not: step 3600 puts the wheels back at the start of the
  // path with time 10 s.
  void Step(int step) {
    const auto k = static_cast<std::size_t>(step % kPathSteps);
    for (std::size_t w = 0; w < 4; ++w) {
      bodies[w].position = path[w][k];
      // Cleared so that no force or torque from the step before is carried into this one.
      bodies[w].force = bodies[w].torque = {};
      wheels[w].UpdateContact(step * kStep);
    }
  }
};

void BM_FourTyreContacts(benchmark::State& state) {
  Rig rig;
  state.counters["triangles"] = static_cast<double>(rig.tree.Polygons().size());
  int step = 0;
  for (auto _ : state) {
    rig.Step(step++);
    benchmark::DoNotOptimize(rig.bodies[0].force);
  }
  // The first wheel's load after the last step, a check that the tyre really was pressed on the
  // ground.
  state.counters["load"] = rig.wheels[0].load;
  // One iteration is four contacts, so the item rate is per wheel while the reported time is for
  // the whole car.
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_FourTyreContacts)->Unit(benchmark::kNanosecond);

}  // namespace
