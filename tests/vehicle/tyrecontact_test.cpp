// One wheel body over generated ground: the tyre's penetration, normal
// load, the low-speed anchor, slip, camber and the rim's sparks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>

#include "foundation/base/link.h"
#include "hatmeshes.h"
#include "physics/rigidbody.h"
#include "tempfolder.h"
#include "testtrace.h"
#include "vehicle/links/terrainsurface.h"
#include "vehicle/playercar/groundlattice.h"
#include "vehicle/playercar/hdwheel.h"
#include "vehicle/tyres/tireslipcurve.h"
#include "world/heighttree/hatmaterials.h"
#include "world/heighttree/heighttree.h"
#include "world/heighttree/splitdirections.h"
#include "world/terrain/terrainmaterial.h"

namespace {

// The tests share these round figures so that expected values can be worked by hand: a tyre sunk
// 0.01 into the ground must carry kRate * 0.01 = 2000.
constexpr double kGround = 2.0;
constexpr double kRadius = 0.3;
constexpr double kWidth = 0.25;
constexpr double kRate = 200000.0;

// Answers index 0 with one material and null for other indices. Tests change that material in
// place between updates, so grip, bumps or sparks can be switched without building the ground
// again.
class OneMaterial : public HatMaterials {
 public:
  TerrainMaterial* GetTerrainMaterial(int index) override { return index == 0 ? &material : nullptr; }
  TerrainMaterial material;
};

// A level square of ground [0, 50] x [0, 50] at kGround, or an edge at x1.
HatGround LevelGround(double x1 = 50.0) {
  // The patch always has 40 by 40 cells, so x1 changes their size: 1.25 wide at the default 50,
  // but 0.515 at 20.6.
  HatGround ground;
  AddPatch(ground, RectangleMap(0.0, 0.0, x1, 50.0), 40, 40, [](double, double) { return kGround; });
  return ground;
}

// Member order matters here, since members are built downwards and destroyed upwards. The trace
// needs the folder, and each link needs the object it registers, so a link must stand below its
// object. The wheel borrows the body and curve by pointer, and both outlive it for the same
// reason.
class TyreContactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSplitDirections();
    materials.material.dryGrip = 1.0f;
    materials.material.bumpAmplitude = 0.0f;
    BuildGround(LevelGround());
    body.Init("fl_wheel", 20.0, {1.0, 0.6, 0.6});
    body.orientation = Matrix3d::Identity();
    body.UpdateWorldInertia();
    std::vector<double> points;
    // The curve starts at 0, reaches about 1 near i = 14, where 1.4 * atan(0.15 * i) passes pi /
    // 2, and falls to about 0.92 at the last point. Force therefore has a peak and then drops with
    // further slip.
    for (int i = 0; i < 40; ++i) points.push_back(std::sin(1.4 * std::atan(0.15 * i)));
    curve.Build(points);
    wheel.wheelBody = &body;
    wheel.Radius = kRadius;
    wheel.Width = kWidth;
    wheel.tyreSpring = kRate;
    wheel.latPeak.Set(0.1, 0.08, 5000.0);
    wheel.longPeak.Set(0.12, 0.1, 5000.0);
    wheel.latCurve = wheel.brakingCurve = wheel.tractiveCurve = &curve;
    wheel.optimumCamber = 0.06;
    // Both camber factors follow from optimumCamber: 0.06 times camberRise is pi / 2, and the
    // remaining range up to pi / 2 times camberFall is pi. Change 0.06 in all three lines
    // together.
    wheel.camberRise = (std::numbers::pi / 2.0) / 0.06;
    wheel.camberFall = std::numbers::pi / (std::numbers::pi / 2.0 - 0.06);
    wheel.camberThrust = 0.5;
    wheel.rimRadius = 0.18;
    wheel.rimSpring = 1e6;
    wheel.sparkSpeedSquared = 4.0;
  }
  void BuildGround(const HatGround& ground) {
    // The registration refers to the old tree, so it must go before the tree is replaced. The new
    // tree is registered once it is bounded, built and gridded.
    treeLink.reset();
    tree = std::make_unique<HeightTree>();
    tree->ComputeBounds(ground);
    ASSERT_TRUE(tree->Build(ground));
    tree->BuildGrid();
    treeLink = std::make_unique<LinkRegistration<HeightTree>>(*tree);
    // The hint points at a polygon of the tree just destroyed, so it must not survive the rebuild.
    wheel.groundHint = nullptr;
  }
  // The wheel centre over (x, z), sunk by depth into the level ground.
  void Place(double x, double z, double depth) {
    // Depth 0.01 puts the centre at 2.29; a negative depth lifts the tyre clear. This relies on
    // Radius being kRadius and on level ground. Force and torque are cleared because readings
    // would otherwise include the previous update, but velocity, spin and orientation carry over.
    body.position = {x, kGround + kRadius - depth, z};
    body.force = body.torque = {};
  }

  TempFolder folder;
  ScopedTestTrace log{folder.folder()};
  OneMaterial materials;
  LinkRegistration<HatMaterials> materialsLink{materials};
  TerrainSurface surface;
  LinkRegistration<VehicleSurface> surfaceLink{surface};
  std::unique_ptr<HeightTree> tree;
  std::unique_ptr<LinkRegistration<HeightTree>> treeLink;
  TireSlipCurve curve;
  RigidBody body;
  HDWheel wheel;
};

TEST_F(TyreContactTest, AWheelAboveTheGroundFeelsNothing) {
  Place(20.3, 20.7, -0.05);
  // Starting from a set anchor shows that losing contact clears it; the default value would prove
  // nothing.
  wheel.anchorTime = 1.0;
  wheel.UpdateContact(2.0);
  EXPECT_EQ(wheel.deflection, 0.0);
  EXPECT_EQ(wheel.load, 0.0);
  EXPECT_EQ(body.force, Vector3d{});
  EXPECT_EQ(wheel.anchorTime, HDWheel::kNoAnchor);
}

TEST_F(TyreContactTest, TheTyreShapeReachesOneRadiusBelowTheCentre) {
  struct Case {
    const char* name;
    double radius;
    double spin;
    double rpmGrowth;
  };
  const Case cases[] = {
      {"a tyre taller than wide", kRadius, 0.0, 0.0},
      {"radius equal to the width", kWidth, 0.0, 0.0},
      {"radius with spin growth equal to the width", 0.2, 50.0, 0.001},
      {"radius below the width", 0.2, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wheel.Radius = c.radius;
    wheel.spin = c.spin;
    wheel.RadiusRPM = c.rpmGrowth;
    // The third case gives 0.2 + 0.001 * 50 = 0.25, exactly the width. Place assumes kRadius, so
    // the centre is set here from the grown radius.
    const double r = c.radius + c.rpmGrowth * c.spin;
    body.position = {20.3, kGround + r - 0.01, 20.7};
    body.force = {};
    wheel.UpdateContact(0.0);
    EXPECT_NEAR(wheel.deflection, 0.01, 1e-9);
    EXPECT_NEAR(body.force.y, kRate * 0.01, 1e-3);
  }
}

TEST_F(TyreContactTest, BumpsRaiseTheLatticeOnlyWhenTheyHaveAnAmplitude) {
  struct Case {
    float amplitude;
    bool level;
  };
  for (const Case c : {Case{0.0f, true}, Case{0.004f, false}}) {
    materials.material.bumpAmplitude = c.amplitude;
    materials.material.bumpWaveNumber = 2.0f;
    Place(20.3, 20.7, 0.01);
    wheel.UpdateContact(0.0);
    if (c.level) {
      EXPECT_NEAR(wheel.deflection, 0.01, 1e-12);
    } else {
      // Depending on the phase of the bumps at this spot the ground may rise or sink, so the test
      // asks just for a change above 0.1 mm in either direction.
      EXPECT_GT(std::fabs(wheel.deflection - 0.01), 1e-4);
    }
  }
}

TEST_F(TyreContactTest, LatticePointsOffTheTreeNeverTouchTheTyre) {
  // The ground ends within the wheel's lattice: the missing points lie 100 m
  // down and only the level triangles carry the tyre.
  BuildGround(LevelGround(20.6));
  // The edge is 0.3 from the centre, less than a lattice spacing of kWidth * sqrt(2), about 0.354,
  // while the tyre's lowest point still lies over ground.
  Place(20.3, 20.7, 0.01);
  wheel.UpdateContact(0.0);
  EXPECT_NEAR(wheel.deflection, 0.01, 1e-9);
  EXPECT_NEAR(body.force.y, kRate * 0.01, 1e-3);
  // Wholly off the ground: no contact.
  Place(80.0, 20.7, 0.01);
  wheel.UpdateContact(0.0);
  EXPECT_EQ(wheel.deflection, 0.0);
  EXPECT_EQ(body.force, Vector3d{});
}

TEST_F(TyreContactTest, TheLatticeFindsTheSameGroundWithWhatItKeptAsAfresh) {
  // Rolling ground of small triangles, so that the lattice keeps crossing
  // their edges: what a wheel keeps from one lookup to the next (hint,
  // heights, polygons) must not change the ground it finds, also after the
  // tree is built again. A point right on an edge may take either triangle,
  // whose heights there agree to rounding.
  const auto height = [](double x, double z) { return kGround + 0.3 * std::sin(0.7 * x) * std::cos(0.5 * z); };
  const auto rolling = [&] {
    HatGround ground;
    AddPatch(ground, RectangleMap(0.0, 0.0, 50.0, 50.0), 40, 40, height);
    return ground;
  };
  BuildGround(rolling());
  const HatPolygon* hint = nullptr;
  BumpSineCache sines;
  LatticeHeightCache known;
  const double spacing = kWidth * std::numbers::sqrt2;
  for (int i = 0; i < 600; ++i) {
    SCOPED_TRACE(i);
    // Only the wheel's own hint is cleared by the rebuild. The local hint, sines and known go on
    // with what they gathered from the previous tree, which is the case being tested.
    if (i == 300) BuildGround(rolling());
    // Each step moves about 0.077, far less than a 1.25 cell, so most lookups can reuse earlier
    // results. The path ends near (41.5, 35.2), well inside the patch, which is why null polygons
    // count as failures below.
    const double x = 5.0 + 0.061 * i;
    const double z = 7.0 + 0.047 * i;
    const Vector3d c{x, height(x, z) + kRadius - 0.01, z};
    const Vector3d below = c - Vector3d{0.0, kRadius, 0.0};
    GroundLattice kept;
    kept.Find(*tree, c, below, spacing, hint, sines, known);
    const HatPolygon* freshHint = nullptr;
    BumpSineCache freshSines;
    LatticeHeightCache freshKnown;
    GroundLattice fresh;
    fresh.Find(*tree, c, below, spacing, freshHint, freshSines, freshKnown);
    for (int k = 0; k < GroundLattice::kPoints; ++k) {
      const auto at = static_cast<std::size_t>(k);
      ASSERT_NE(fresh.polygons[at], nullptr) << k;
      ASSERT_NE(kept.polygons[at], nullptr) << k;
      // The horizontal positions must match exactly, as they must not depend on what was kept.
      // Polygon pointers are not compared with each other, because either neighbour is right on an
      // edge.
      EXPECT_EQ(kept.points[at].x, fresh.points[at].x) << k;
      EXPECT_EQ(kept.points[at].z, fresh.points[at].z) << k;
      EXPECT_NEAR(kept.points[at].y, fresh.points[at].y, 1e-9) << k;
    }
  }
}

TEST_F(TyreContactTest, TheAnchorHoldsAStandingWheelUpToItsLimit) {
  struct Case {
    double distance;   // of the anchor ahead of the wheel along f
    double share;      // longitudinal force / F_max
    double afterward;  // the anchor's distance after the step
  };
  // The first row gives a stiffness of 75 F_max per metre. At 0.015 that asks for 1.125, which is
  // capped at 1.1, and the anchor is drawn in by the same ratio to 0.014667. At 0.02 the share is
  // 1.0 and the anchor stays put.
  const Case cases[] = {
      {0.01, 0.75, 0.01},
      {0.02, 1.0, 0.02},
      {0.015, 1.1, 0.015 * 1.1 / 1.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Place(20.3, 20.7, 0.01);
    // The axle along x and the ground level: f is +z.
    wheel.anchor = {20.3, kGround, 20.7 + c.distance};
    wheel.anchorTime = 1.0;
    wheel.UpdateContact(1.0 + 1.0 / 360.0);
    // The shares below divide by maxFriction, so a wheel without load or grip must stop the test
    // here.
    ASSERT_GT(wheel.maxFriction, 0.0);
    EXPECT_NEAR(body.force.z / wheel.maxFriction, c.share, 1e-9);
    EXPECT_NEAR(body.force.x, 0.0, 1e-9);
    EXPECT_NEAR(wheel.anchor.z - 20.7, c.afterward, 1e-9);
    // This checks the worked figure of the 0.015 row by number; for the other rows it compares the
    // value with itself.
    EXPECT_NEAR(c.afterward, c.distance == 0.015 ? 0.014667 : c.afterward, 1e-6);
    EXPECT_NE(wheel.anchorTime, HDWheel::kNoAnchor);
  }
  // Beyond 3 cm the anchor lets go and is set afresh under the wheel.
  Place(20.3, 20.7, 0.01);
  wheel.anchor = {20.3, kGround, 20.7 + 0.04};
  wheel.anchorTime = 1.0;
  wheel.UpdateContact(2.0);
  EXPECT_NEAR(body.force.z, 0.0, 1e-9);
  EXPECT_EQ(wheel.anchor, (Vector3d{20.3, kGround, 20.7}));
  EXPECT_EQ(wheel.anchorTime, 2.0);
}

TEST_F(TyreContactTest, ARollingWheelWithoutSlipFeelsOnlyItsLoad) {
  Place(20.3, 20.7, 0.01);
  // With the patch 0.295 below the centre, a spin of about -67.8 about x moves it at +20 along z,
  // which cancels the body's -20.
  body.velocity = {0.0, 0.0, -20.0};
  // The patch lies r - depth / 2 below the centre: roll without slip.
  body.SetAngularVelocity({-20.0 / (kRadius - 0.005), 0.0, 0.0});
  wheel.UpdateContact(0.0);
  EXPECT_NEAR(wheel.slidingSpeed, 0.0, 1e-12);
  EXPECT_NEAR(wheel.longitudinalSpeed, -20.0, 1e-12);
  EXPECT_NEAR(body.force.x, 0.0, 1e-9);
  EXPECT_NEAR(body.force.z, 0.0, 1e-9);
  EXPECT_NEAR(body.force.y, kRate * 0.01, 1e-6);
  EXPECT_EQ(wheel.lateralForce, 0.0);
  // Sliding sideways gives a lateral force against the slide.
  body.force = {};
  // Position and spin stay as they were, so the sideways 1.0 is the only slip added.
  body.velocity = {1.0, 0.0, -20.0};
  wheel.UpdateContact(0.0);
  EXPECT_LT(body.force.x, -1.0);
  EXPECT_GT(wheel.gripUsage, 0.0);
}

TEST_F(TyreContactTest, AWheelLyingNearlyFlatHasNoCamber) {
  // Upright or leaning, the tyre touches straight below its centre and the
  // camber is the axle's tilt; lying down, the contact normal runs within
  // 5 degrees of the axle and the camber is 0.
  struct Case {
    double tilt;  // of the axle from level towards vertical, degrees
    double camber;
  };
  const Case cases[] = {
      {0.0, 0.0},
      {3.0, 3.0 * std::numbers::pi / 180.0},
      {30.0, 30.0 * std::numbers::pi / 180.0},
      {89.5, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tilt);
    body.orientation.FromEuler({0.0, 0.0, c.tilt * std::numbers::pi / 180.0});
    // A centre 0.2 above the ground keeps the tyre in contact at each tilt, which the load
    // assertion confirms; without contact a camber of 0 would mean nothing.
    body.position = {20.3, kGround + 0.2, 20.7};
    body.force = {};
    wheel.UpdateContact(0.0);
    ASSERT_GT(wheel.load, 0.0);
    EXPECT_NEAR(wheel.camber, c.camber, 1e-9);
  }
}

TEST_F(TyreContactTest, ADeepRimScrapingAFastSparkingSurfaceMakesSparks) {
  struct Case {
    const char* name;
    bool sparks;
    double depth;
    double speed;
    bool expected;
  };
  // The rim of 0.18 touches once the centre is lower than that: depth 0.14 leaves 0.16, so the rim
  // sinks 0.02, while depth 0.1 leaves 0.2 and clears it. Sparks need a squared speed above 4, so
  // 1.5 with its 2.25 is too slow.
  const Case cases[] = {
      {"rim on the ground", true, 0.14, 10.0, true},
      {"rim clear of the ground", true, 0.1, 10.0, false},
      {"too slow", true, 0.14, 1.5, false},
      {"surface without sparks", false, 0.14, 10.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    materials.material.sparks = c.sparks;
    Place(20.3, 20.7, c.depth);
    body.velocity = {0.0, 0.0, -c.speed};
    // Without spin the contact patch slides at the full speed of the body.
    body.SetAngularVelocity({});
    wheel.UpdateContact(0.0);
    EXPECT_EQ(wheel.rimSparks, c.expected);
    const double rim = std::max(0.18 - (kRadius - c.depth), 0.0);
    // The rim's spring adds to the tyre's whether or not sparks fly: at depth 0.14 the load is
    // 28000 + 20000 = 48000.
    EXPECT_NEAR(wheel.load, kRate * c.depth + 1e6 * rim, 1e-3);
  }
}

TEST_F(TyreContactTest, APeakSlipOfZeroGivesNoSlipForceAndNoNaN) {
  wheel.latPeak.Set(0.0, 0.0, 5000.0);
  wheel.longPeak.Set(0.0, 0.0, 5000.0);
  // Two updates with both peaks at zero must leave a single message in the trace, so the warning
  // may not repeat each step.
  for (int step = 0; step < 2; ++step) {
    Place(20.3, 20.7, 0.01);
    body.velocity = {3.0, 0.0, -20.0};
    wheel.UpdateContact(0.0);
    EXPECT_TRUE(std::isfinite(body.force.x) && std::isfinite(body.force.z) && std::isfinite(body.torque.x));
    EXPECT_EQ(body.force.x, 0.0);
    EXPECT_EQ(wheel.gripUsage, 0.0);
    EXPECT_NEAR(body.force.y, kRate * 0.01, 1e-6);
  }
  int traced = 0;
  for (const std::string& m : log.Messages()) traced += m.find("no positive peak slip") != std::string::npos ? 1 : 0;
  EXPECT_EQ(traced, 1);
}

TEST_F(TyreContactTest, ADetachedWheelTouchesNothing) {
  // The wheel is placed in touching position, so the missing load can come only from detached.
  Place(20.3, 20.7, 0.01);
  wheel.detached = 1;
  wheel.anchorTime = 1.0;
  wheel.UpdateContact(2.0);
  EXPECT_EQ(wheel.load, 0.0);
  EXPECT_EQ(wheel.groundHint, nullptr);
  EXPECT_EQ(wheel.anchorTime, HDWheel::kNoAnchor);
  EXPECT_EQ(body.force, Vector3d{});
}

TEST(TyreShapeTest, EarlyRejectionsNeverDropATouchingTriangle) {
  // A fixed seed repeats the same triangles on each run, so the index n in a failure message
  // identifies one.
  std::mt19937 random(42);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  TyreSpheres spheres;
  spheres.centre1 = {0.0, 0.3, 0.0};
  spheres.radius1 = 0.33;
  spheres.centre2 = {1.28, 0.3, 0.0};
  // This radius makes the two spheres meet in the plane x = -0.28: there the first has a ring of
  // squared radius 0.33² - 0.28², and the second centre is 1.28 + 0.28 = 1.56 away.
  spheres.radius2 = std::sqrt(1.56 * 1.56 + 0.33 * 0.33 - 0.28 * 0.28);
  int touching = 0;
  for (int n = 0; n < 20000; ++n) {
    const auto corner = [&] { return Vector3d{0.6 * unit(random), 0.2 * unit(random), 0.6 * unit(random)}; };
    const Vector3d a = corner(), b = corner(), c = corner();
    Vector3d all, quick;
    const double depth = HDWheel::SphereTriangleDepth(a, b, c, spheres, false, all);
    // Triangles that do not touch are skipped, since rejecting them early is allowed. For touching
    // ones, depth and output vector must be exactly equal with the flag on or off, because a
    // shortcut may save work but not alter the result.
    if (!(depth > 0.0)) continue;
    ++touching;
    ASSERT_TRUE(HDWheel::TriangleInReach(a, b, c, spheres)) << n;
    ASSERT_EQ(HDWheel::SphereTriangleDepth(a, b, c, spheres, true, quick), depth) << n;
    ASSERT_EQ(quick, all);
  }
  // Guards against a loop that passes because hardly any triangle touched.
  EXPECT_GT(touching, 1000);
}

TEST(LoadCubicTest, EvaluateHoldsBeyondTheEndLoad) {
  LoadCubic cubic;
  ASSERT_EQ(cubic.Fit(0.0001, 0.7, 8000.0), 0);
  struct Case {
    double load;
    double factor;
  };
  // The factor is 1 without load and 0.7 at the end load; at 20000 it must still be 0.7 instead of
  // following the cubic further.
  for (const Case c : {Case{0.0, 1.0}, Case{8000.0, 0.7}, Case{20000.0, 0.7}}) {
    EXPECT_NEAR(cubic.Evaluate(c.load), c.factor, 1e-12) << c.load;
  }
  EXPECT_LT(cubic.Evaluate(4000.0), 1.0);
}

}  // namespace
