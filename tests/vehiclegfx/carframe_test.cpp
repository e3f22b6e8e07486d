// A loaded car drawn frame by frame through the car presentation: the pose
// and the wheels reach the instances (unless the onboard cameras leave a
// far car be), each view mode draws its own parts, lights are applied once
// per change and brake glows colour the glow meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/services/camera.h"
#include "carscenefixture.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/meshes/mesh.h"
#include "foundation/engine/texturestage.h"
#include "engine/meshes/meshops.h"
#include "engine/projectors/projectorops.h"
#include "smalltga.h"
#include "engine/reflections/reflectionmappers.h"
#include "foundation/base/random.h"
#include "vehiclegfx/carpresentation.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

// A camera at the origin; whether it is one of the onboard cameras that
// leave far cars' wheels be.
class OriginCamera : public CamManService {
 public:
  // The position is the origin, so a car's x coordinate in these tests is also its distance from
  // the camera.
  bool CurrentCameraPosition(float (&position)[3]) const override {
    position[0] = position[1] = position[2] = 0.0f;
    return true;
  }
  bool SkipsFarCars() const override { return onboard; }
  std::int32_t ViewedSlotId() const override { return viewed; }
  bool onboard = false;
  std::int32_t viewed = -1;
};

// Loads one complete car for slot 7 before each test. Members are destroyed in reverse order, so
// the presentation goes first, then the camera's registration, then the camera itself; keep that
// order when adding members, or the registration would outlive the camera it refers to.
class CarFrameTest : public CarSceneTest {
 protected:
  void SetUp() override {
    CarSceneTest::SetUp();
    StartWithBoxCarMeshes();
    // A fatal assertion in a helper returns from that helper alone, so the failure has to be asked
    // for here before going on with missing meshes.
    if (HasFatalFailure()) return;
    WriteMesh("disc.kvm", {{{}, {0.05f, 0.2f, 0.2f}}}, "DISCGLOW");
    WriteMesh("small.kvm", {{{}, {0.1f, 0.1f, 0.1f}}}, "TRIM");
    // The lamp meshes all use the one material LAMP, so giving that material frames once animates
    // every light of the car.
    WriteMesh("glowds.kvm", {{{}, {0.1f, 0.1f, 0.1f}}}, "LAMP", 0, 0.0f, "BLGLO_DS");
    WriteMesh("glowps.kvm", {{{}, {0.1f, 0.1f, 0.1f}}}, "LAMP", 0, 0.0f, "BLGLO_PS");
    WriteMesh("reverse.kvm", {{{}, {0.1f, 0.1f, 0.1f}}}, "LAMP");
    std::string parts = FourTyres("MESHFILE=tyre.kvm\nMESHFILE=disc.kvm\n");
    // The two dashboard parts are written in mixed case here and looked up in capitals or small
    // letters later, so the tests also rely on names matching whatever their case.
    for (const char* part : {"COCKPIT", "ARMS", "WHEEL", "HELMET", "FWING", "RWING", "WIPERLEFT", "DashIntact",
                             "DashBroken"})
      parts += Block(part, {}, "MESHFILE=small.kvm\n");
    parts += Block("BLIGHTDS", {}, "MESHFILE=glowds.kvm\n") + Block("BLIGHTPS", {}, "MESHFILE=glowps.kvm\n") +
             Block("REVERSELIGHT", {}, "MESHFILE=reverse.kvm\n") + Block("RAINLIGHT", {}, "MESHFILE=reverse.kvm\n") +
             Block("WARNINGLIGHT", {}, "MESHFILE=reverse.kvm\n");
    WriteWholeFile(folder_ / "car.scn", Block("SLOT007", {}, "MESHFILE=body.kvm\n" + parts));
    // The same parts under another root name, for the test that needs a second car in the scene
    // beside the first.
    WriteWholeFile(folder_ / "car3.scn", Block("SLOT003", {}, "MESHFILE=body.kvm\n" + parts));
    presentation_.LoadGraphics(slot_, "car.scn");
    // Tests that load slot 7 again go on using this pointer, so they rely on a reload refilling
    // the same graphics object rather than replacing it.
    graphics_ = presentation_.Graphics(7);
    ASSERT_NE(graphics_, nullptr);
    ASSERT_NE(graphics_->Root(), nullptr);
  }

  // The fixture's car as the dynamics manager's only active car.
  Slot& ActiveCar() {
    // The entry must be filled in before the active list is rebuilt. As the only active car it has
    // index 0, and that index, not slot id 7, is what ReduceCar and RestoreViewMode take.
    Slot& car = *dynMan_.GetSlot(7);
    car.entry.slotId = 7;
    car.entry.controlKind = 1;
    dynMan_.RebuildActiveList();
    EXPECT_EQ(presentation_.CarCount(), 1);
    return car;
  }
  Instance& Named(const char* name) {
    Instance* instance = FindInstance(*TrackScene(), name);
    EXPECT_NE(instance, nullptr) << name;
    return *instance;
  }
  // 0 hidden, 1 shown but not drawn, 2 shown and drawn.
  int Visibility(const char* name) {
    // The shown flag is looked at first, so a hidden instance counts as 0 whatever its rendered
    // flag says.
    std::int32_t shown = 0;
    std::int32_t rendered = 0;
    GetInstanceShown(Named(name), &shown, &rendered);
    return shown == 0 ? 0 : (rendered == 0 ? 1 : 2);
  }

  OriginCamera camera_;
  LinkRegistration<CamManService> cameraLink_{camera_};
  CarPresentation presentation_{vidMan_};
  VehicleGraphics* graphics_ = nullptr;
};

// The far rows differ only in the camera's answer to SkipsFarCars, and the onboard rows only in
// distance, so it takes both together to leave the wheels alone. The body's pose is expected in
// each row, even where the wheels are skipped.
TEST_F(CarFrameTest, PoseAndWheelsReachTheInstancesUnlessAFarCarIsLeftBeByTheOnboardCameras) {
  struct Case {
    const char* what;
    float distance;
    bool onboard;
    bool wheelsMove;
  };
  const Case cases[] = {
      {"401 m, onboard cameras", 401.0f, true, false},
      {"401 m, other cameras", 401.0f, false, true},
      {"near, onboard cameras", 10.0f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loading again puts the wheels back at rest, so no row can pass on angles left behind by the
    // row before.
    presentation_.LoadGraphics(slot_, "car.scn");
    camera_.onboard = c.onboard;
    CarDrawState state;
    state.position = {c.distance, 0.0f, 0.0f};
    state.angles = {0.0f, 0.25f, 0.0f};
    // The angles and the matrix describe the same turn, 0.25 radians about the vertical, and have
    // to be changed together.
    state.orientation = Matrix3::FromRotationVector({0.0f, 0.25f, 0.0f});
    // Only wheel 0 is filled in, with its drawn flag true. The other three keep their defaults,
    // and RRTIRE stands for them below.
    state.wheels[0] = {0.3f, 1.2f, 0.3f, 5.0f, {}, true};
    presentation_.SetDrawState(slot_, state);

    Instance& root = Named("SLOT007");
    EXPECT_FLOAT_EQ(root.transform.position.x, graphics_->root.position.x);
    // The exact place is compared with the graphics' own root just above. This wide tolerance only
    // makes sure that the root followed the car, 401 or 10 metres out, and did not stay at the
    // origin.
    EXPECT_NEAR(root.transform.position.x, c.distance, 1.0f);
    float ax = 0.0f, ay = 0.0f, az = 0.0f;
    GetInstanceAngles(root, &ax, &ay, &az);
    EXPECT_NEAR(ay, 0.25f, 1e-5f);

    GetInstanceAngles(Named("LFTIRE"), &ax, &ay, &az);
    if (c.wheelsMove) {
      // Spun about its axle and steered about the vertical.
      EXPECT_NEAR(ax, 1.2f, 1e-4f);
      EXPECT_NEAR(ay, 0.3f, 1e-4f);
      EXPECT_NEAR(az, 0.0f, 1e-4f);
    } else {
      EXPECT_NEAR(ax, 0.0f, 1e-6f);
      EXPECT_NEAR(ay, 0.0f, 1e-6f);
    }
    // A wheel the car did not draw this frame stays at rest.
    GetInstanceAngles(Named("RRTIRE"), &ax, &ay, &az);
    EXPECT_NEAR(ax, 0.0f, 1e-6f);
  }
}

TEST_F(CarFrameTest, TheViewedCarCarriesTheWorldReflection) {
  ReflectionMapper* world = nullptr;
  ASSERT_EQ(CreateReflectionMapper(TrackScene(), "WORLDREF", ReflectionMapper::kCubic, 0, nullptr, nullptr, &world), 0);
  CarDrawState state;
  // The camera still views slot -1 here, which matches no car, so this draw must not claim the
  // mapper. The same state drawn again after the camera turns to slot 7 must.
  presentation_.SetDrawState(slot_, state);
  EXPECT_EQ(world->trackingInstance, nullptr) << "a car nobody watches leaves the mapper be";
  camera_.viewed = 7;
  presentation_.SetDrawState(slot_, state);
  Instance& root = Named("SLOT007");
  EXPECT_EQ(world->trackingInstance, &root);
  // Both sides are reduced to a yes or no before comparing, because the two flags belong to
  // different types and need not share a bit.
  EXPECT_EQ((world->flags & ReflectionMapper::kTrackingMoves) != 0, (root.flags & Instance::kMoveable) != 0);
}

TEST_F(CarFrameTest, EachViewModeDrawsItsOwnParts) {
  items_.selfInCockpitRearview.value = 0;
  items_.selfInTVRearview.value = 0;
  items_.steeringWheel.value = 0;
  items_.shadows.value = 2;  // the cockpit view keeps no body for shadows
  // With this off, mode 1 hides the front tyres while mode 2 still draws them, which is the
  // difference between the second and third rows of the table.
  graphics_->frontWheelsInCockpit = false;
  struct Case {
    std::int32_t mode;
    bool shown;
    std::int32_t endsIn;
    int root, cockpit, arms, wheel, frontTyre, rearTyre, frontWing, rearWing;
  };
  // The columns use the values of Visibility. Outside mode 0 the root reads 1, not 0: it stays
  // shown without being drawn, while parts under it, such as the arms in mode 2, still read 2.
  const Case cases[] = {
      {0, true, 0, 2, 0, 2, 2, 2, 2, 2, 2},
      {1, true, 1, 1, 2, 2, 2, 0, 0, 2, 0},
      {2, true, 2, 1, 0, 2, 2, 2, 0, 2, 0},
      {3, true, 3, 1, 0, 0, 0, 0, 0, 0, 0},
      // A slot that is not shown ends in mode 3 whatever was asked.
      {0, false, 3, 1, 0, 0, 0, 0, 0, 0, 0},
      {1, false, 3, 1, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.shown ? " shown" : " hidden"));
    slot_.shown = c.shown;
    // Forced, because the last three rows all end in mode 3 and would otherwise count as the same
    // mode again.
    graphics_->SetViewMode(c.mode, true);
    EXPECT_EQ(presentation_.ViewMode(slot_), c.endsIn);
    EXPECT_EQ(Visibility("SLOT007"), c.root);
    EXPECT_EQ(Visibility("COCKPIT"), c.cockpit);
    EXPECT_EQ(Visibility("ARMS"), c.arms);
    EXPECT_EQ(Visibility("WHEEL"), c.wheel);
    EXPECT_EQ(Visibility("LFTIRE"), c.frontTyre);
    EXPECT_EQ(Visibility("LRTIRE"), c.rearTyre);
    EXPECT_EQ(Visibility("FWING"), c.frontWing);
    EXPECT_EQ(Visibility("RWING"), c.rearWing);
    // Outside the car its outside sounds play; any other mode the inside ones.
    EXPECT_EQ(slot_.vehicle.sounds.inside, c.endsIn != 0);
  }
  slot_.shown = true;
}

TEST_F(CarFrameTest, TheSameViewModeAgainChangesNothingUnlessForced) {
  Slot& car = ActiveCar();
  presentation_.SetViewMode(car, 1);
  ASSERT_EQ(Visibility("COCKPIT"), 2);
  // Hiding the cockpit by hand leaves a mark. If the repeated mode were applied again the cockpit
  // would read 2, so a 0 proves that the call did nothing.
  ShowInstance(Named("COCKPIT"), 0, 0, 0);
  presentation_.SetViewMode(car, 1);
  EXPECT_EQ(Visibility("COCKPIT"), 0);
  // The renderer bringing the car back to full detail forces it.
  presentation_.RestoreViewMode(0);
  EXPECT_EQ(Visibility("COCKPIT"), 2);
}

TEST_F(CarFrameTest, AReducedCarLosesItsShadowsAndHeadlightProjector) {
  items_.shadows.value = 2;
  graphics_->SetViewMode(0, true);
  // This car's scene has no projector block, so the flag is set by hand to give the reduction
  // something to clear.
  graphics_->headlightProjectorOn = true;
  ASSERT_TRUE(graphics_->castsShadows);
  ActiveCar();
  presentation_.ReduceCar(0);
  EXPECT_FALSE(graphics_->castsShadows);
  EXPECT_FALSE(graphics_->headlightProjectorOn);
  presentation_.RestoreViewMode(0);
  EXPECT_TRUE(graphics_->castsShadows);
  // The reduction leaves the view mode as it was, which is how the restore knows what to bring
  // back.
  EXPECT_EQ(graphics_->viewMode, 0);
}

// A car with both headlights and the "HEADLIGHT" projector on its root:
// the projector throws its beam while the headlights are on and the car is
// shown, and goes with the car.
TEST_F(CarFrameTest, TheHeadlightsSwitchTheCarsProjector) {
  WriteWholeFile(folder_ / "beam.tga", SmallTga(0xFFFFFFFFu));
  // The projector block sits inside the SLOT003 block, and so it is attached to the car's root
  // instance.
  WriteWholeFile(folder_ / "lamps.scn",
                 Block("SLOT003", {}, "MESHFILE=body.kvm\n" + FourTyres() + Block("HLIGHTDS", {}, "MESHFILE=small.kvm\n") +
                                          Block("HLIGHTPS", {}, "MESHFILE=small.kvm\n") +
                                          "PROJECTOR=HEADLIGHT\n{\nPOS=(0, 0.5, -2)\nDIR=(0, -0.1, -1)\n"
                                          "TEXMAP=beam.tga\nFILTER=OMNILIGHT\nBLEND=(ONE, ONE)\n}\n"));
  Slot& slot = *dynMan_.GetSlot(3);
  slot.entry.slotId = 3;
  slot.shown = true;
  presentation_.LoadGraphics(slot, "lamps.scn");
  VehicleGraphics* car = presentation_.Graphics(3);
  ASSERT_NE(car, nullptr);
  ASSERT_NE(car->headlightProjector, nullptr);
  Scene& scene = *TrackScene();
  EXPECT_EQ(car->headlightProjector->attachedInstance, car->Root());
  // Dark from the load, whatever the block said.
  EXPECT_EQ(scene.enabledProjectors[1], 0);
  CarDrawState state;
  state.headlights = true;
  presentation_.SetDrawState(slot, state);
  // The projector's own flag and the scene's list of enabled projectors are both read, since
  // switching the beam has to change the two together.
  EXPECT_NE(car->headlightProjector->flags & Projector::kEnabled, 0u);
  EXPECT_EQ(scene.enabledProjectors[1], 1);
  // Off with the headlights; a car not shown keeps it dark.
  state.headlights = false;
  presentation_.SetDrawState(slot, state);
  EXPECT_EQ(scene.enabledProjectors[1], 0);
  slot.shown = false;
  state.headlights = true;
  presentation_.SetDrawState(slot, state);
  EXPECT_EQ(scene.enabledProjectors[1], 0);
  // The renderer reducing the car switches it off.
  slot.shown = true;
  // The last state already had the headlights on. Lights are applied on a change, so they go off
  // and on again to light the projector now that the car is shown.
  state.headlights = false;
  presentation_.SetDrawState(slot, state);
  state.headlights = true;
  presentation_.SetDrawState(slot, state);
  EXPECT_EQ(scene.enabledProjectors[1], 1);
  car->DisableHeadlightProjector();
  EXPECT_EQ(scene.enabledProjectors[1], 0);
  // The projector leaves the scene with the car.
  car->Release();
  // No other projector was put into this scene, so an empty list means that the car took its own
  // away.
  EXPECT_TRUE(scene.projectors.empty());
}

// The lamp material animates over three frames for the test's length.
class LightFramesTest : public CarFrameTest {
 protected:
  // The base loads the car first, because the material exists only once a mesh that uses it has
  // been loaded.
  void SetUp() override {
    CarFrameTest::SetUp();
    AnimateLamp();
  }
  void TearDown() override {
    if (Material* lamp = FindMaterial(GlobalMaterialLibrary(), "LAMP")) {
      // The material is in the global library and outlives the fixture, so its animation is
      // removed here. The stage count drops to zero before the stages are cleared, so that it does
      // not name a stage that is gone.
      SetMaterialStageCount(*lamp, 0, 99);
      lamp->stages.clear();
    }
    CarFrameTest::TearDown();
  }
  // Again after each load that makes the material anew.
  void AnimateLamp() {
    Material* lamp = FindMaterial(GlobalMaterialLibrary(), "LAMP");
    ASSERT_NE(lamp, nullptr);
    // A material that already has its stage is left alone, so calling this a second time does no
    // harm.
    if (!lamp->stages.empty()) return;
    ASSERT_EQ(AllocMaterialStages(*lamp, 1), 0);
    SetMaterialStageCount(*lamp, 1, 99);
    TextureStage& stage = lamp->stages[0];
    // The table maps each counter value to the frame of the same number, so the tests can read the
    // counter directly as frame 0, 1 or 2.
    stage.frameCount = 3;
    stage.frameTable = {0, 1, 2};
    stage.frameTableCount = 3;
  }
  // Returns a reference so that a test can also overwrite the counter, and so see whether a later
  // draw applies the light again.
  std::int32_t& Frame(const char* light) { return Named(light).meshes[0]->sections[0].frameCounter; }
};

// The brake lights have three states, one per frame: 0 for off, 1 for the tail light glow and 2
// for braking. Writing 0 over an applied 2 shows whether the next draw sets the light anew.
TEST_F(LightFramesTest, EachLightChangeIsAppliedOnceUntilTheViewModeAsksAgain) {
  CarDrawState state;
  state.brakeLights = true;
  presentation_.SetDrawState(slot_, state);
  EXPECT_EQ(Frame("BLIGHTDS"), 2);
  EXPECT_EQ(Frame("BLIGHTPS"), 2);
  EXPECT_EQ(Frame("REVERSELIGHT"), 0);

  // Unchanged states are not applied again...
  Frame("BLIGHTDS") = 0;
  presentation_.SetDrawState(slot_, state);
  EXPECT_EQ(Frame("BLIGHTDS"), 0);
  // ...until a view mode is applied.
  graphics_->SetViewMode(0, true);
  presentation_.SetDrawState(slot_, state);
  EXPECT_EQ(Frame("BLIGHTDS"), 2);

  // Off the brake with the headlights on the brake lights glow as tail lights.
  state.brakeLights = false;
  state.headlights = true;
  state.reversingLight = true;
  presentation_.SetDrawState(slot_, state);
  EXPECT_EQ(Frame("BLIGHTPS"), 1);
  EXPECT_EQ(Frame("REVERSELIGHT"), 1);
}

TEST_F(LightFramesTest, TheWarningLightRunsWithThePitLimiterAndRestsWithout) {
  const auto stopped = [this] {
    return (Named("WARNINGLIGHT").meshes[0]->sections[0].flags & MeshSection::kAnimationStopped) != 0;
  };
  CarDrawState state;
  // On, off and on again, so that the change is seen in both directions and the light is shown to
  // start again after a rest.
  for (const bool limiter : {true, false, true}) {
    SCOPED_TRACE(limiter);
    state.pitLimiterLight = limiter;
    presentation_.SetDrawState(slot_, state);
    EXPECT_EQ(Frame("WARNINGLIGHT"), limiter ? 1 : 0);
    EXPECT_EQ(stopped(), !limiter);
    // The same state again leaves the light alone.
    Frame("WARNINGLIGHT") = 2;
    presentation_.SetDrawState(slot_, state);
    EXPECT_EQ(Frame("WARNINGLIGHT"), 2);
  }
}

TEST_F(CarFrameTest, AResetGivesTheRainLightAThresholdOfItsOwnWithoutTouchingTheSimulationsDraws) {
  // The shared source is filled with fixed values and its position noted. An unchanged position
  // after four resets shows that the thresholds were drawn from somewhere else, so loading or
  // resetting graphics cannot shift the simulation's random sequence.
  randomSource.Fill(7u, 11u);
  const std::uint32_t draws = randomSource.position;
  std::vector<float> thresholds;
  for (int reset = 0; reset < 4; ++reset) {
    graphics_->Reset();
    thresholds.push_back(graphics_->rainLightThreshold);
    EXPECT_GE(thresholds.back(), 0.01f);
    EXPECT_LE(thresholds.back(), 0.15f);
  }
  EXPECT_NE(thresholds[0], thresholds[1]);
  EXPECT_EQ(randomSource.position, draws);
}

TEST_F(CarFrameTest, BrakeGlowsColourTheDiscGlowMeshes) {
  const float levels[] = {0.0f, 0.5f, 1.0f, 3.0f};
  for (float level : levels) {
    SCOPED_TRACE(level);
    CarDrawState state;
    // Only the first wheel glows, and its glow mesh is the one read below.
    state.brakeGlow = {level, 0.0f, 0.0f, 0.0f};
    presentation_.SetDrawState(slot_, state);
    Mesh* glow = graphics_->wheels[0].glowMeshes[0];
    ASSERT_NE(glow, nullptr);
    std::uint32_t colour = 0;
    GetMeshVertexColor(*glow, 0, colour);
    // The glow is capped at 1, scaled to 254 and rounded, then put in the top byte over white. A
    // level of 0.5 gives 127 and 0x7fffffff; 1.0 and 3.0 both give 254 and 0xfeffffff.
    const auto alpha = static_cast<std::uint32_t>(std::fmin(level, 1.0f) * 254.0f + 0.5f);
    EXPECT_EQ(colour, (alpha << 24) | 0x00ffffffu);
  }
}

TEST_F(CarFrameTest, SpinRateChoosesTheTreadBlurLevel) {
  struct Case {
    float rate;
    std::int32_t level;
  };
  // The size of the rate counts and not its sign: -20 reaches level 1, while 15.9 falls just short
  // of it and stays at level 0.
  for (const Case& c : {Case{-20.0f, 1}, Case{64.0f, 2}, Case{15.9f, 0}}) {
    graphics_->SetWheelSpinLevel(1, c.rate);
    EXPECT_EQ(graphics_->wheels[1].spinLevel, c.level) << c.rate;
  }
}

}  // namespace

namespace {

TEST_F(CarFrameTest, WipersBounceBetweenTheirAnglesAtTheModesRate) {
  struct Case {
    std::int32_t mode;
    std::vector<float> angles;  // after each quarter second
  };
  // In mode 1 each step is 0.25 s at rate 1, or 0.25, and lands exactly on both ends. In mode 0 a
  // step is 0.75, as rate 3 gives: from 0 up to the end at 0.75, back to 0, then past the lower
  // end to -0.75. The next step counts from that end, so -0.5 plus 0.75 gives 0.25.
  const Case cases[] = {
      {1, {0.25f, 0.5f, 0.25f, 0.0f, -0.25f, -0.5f, -0.25f}},
      // Rate 2; a step may pass an end, the next frame turns it back.
      {0, {0.75f, 0.0f, -0.75f, 0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    VehicleGraphics::Wiper& wiper = graphics_->wipers[0];
    ASSERT_NE(wiper.instance, nullptr);
    wiper.rates[0] = 1.0f;
    wiper.rates[1] = 3.0f;
    wiper.angles[0] = -0.5f;
    wiper.angles[1] = c.mode == 1 ? 0.5f : 0.75f;
    wiper.mode = c.mode;
    // Both cases drive the same wiper without a reload, so each one starts it again from the
    // middle, moving up.
    wiper.angle = 0.0f;
    wiper.direction = false;
    VehicleGraphics::FrameView view;
    view.frameTime = 0.25f;
    std::vector<float> seen;
    for (std::size_t n = 0; n < c.angles.size(); ++n) {
      graphics_->Update(CarDrawState{}, view);
      float ax = 0.0f, ay = 0.0f, az = 0.0f;
      GetInstanceAngles(*wiper.instance, &ax, &ay, &az);
      EXPECT_EQ(ax, 0.0f);
      // The angle is read back from the instance and may carry a small rounding error. Rounding to
      // thousandths allows the exact comparison of the whole list.
      seen.push_back(std::round(ay * 1000.0f) / 1000.0f);
    }
    EXPECT_EQ(seen, c.angles);
  }
}

TEST_F(LightFramesTest, TwoCarsRainLightsFlashOutOfStep) {
  const Random saved = randomSource;
  randomSource.Fill(7u, 11u);
  // Both cars are loaded after the fill, so that their setup starts from a known random state. The
  // original state is put back at the end because the source is global.
  presentation_.LoadGraphics(slot_, "car.scn");
  Slot& other = *dynMan_.GetSlot(3);
  other.entry.slotId = 3;
  presentation_.LoadGraphics(other, "car3.scn");
  VehicleGraphics* second = presentation_.Graphics(3);
  ASSERT_NE(second, nullptr);
  for (const VehicleGraphics* car : {graphics_, second}) {
    EXPECT_GE(car->rainFlashPeriod, 0.65f);
    EXPECT_LE(car->rainFlashPeriod, 0.70f);
  }
  ASSERT_NE(graphics_->rainFlashPeriod, second->rainFlashPeriod);
  AnimateLamp();
  // Both cars have a part called RAINLIGHT, so each search is limited to the instances under that
  // car's own root.
  Instance& firstLight = *FindInstance(*TrackScene(), "RAINLIGHT", graphics_->Root());
  Instance& secondLight = *FindInstance(*TrackScene(), "RAINLIGHT", second->Root());
  VehicleGraphics::FrameView view;
  view.rain = 1.0f;
  bool apart = false;
  std::int32_t flashes = 0;
  // The periods differ by at most 0.05 s, so the cars may flash together for a while. Sixty
  // seconds in steps of 0.01 s hold at least 85 periods for the difference to add up, and the loop
  // ends at the first frame that shows them apart.
  for (int n = 0; n < 6000 && !apart; ++n) {
    view.time = n * 0.01;
    graphics_->Update(CarDrawState{}, view);
    second->Update(CarDrawState{}, view);
    const std::int32_t a = firstLight.meshes[0]->sections[0].frameCounter;
    const std::int32_t b = secondLight.meshes[0]->sections[0].frameCounter;
    // Adding up the first car's frames shows that its own light left frame 0, so the cars did not
    // differ merely because one stayed dark.
    flashes += a;
    apart = a != b;
  }
  EXPECT_TRUE(apart);
  EXPECT_GT(flashes, 0);
  // No rain, no flashing.
  view.rain = 0.0f;
  graphics_->Update(CarDrawState{}, view);
  EXPECT_EQ(firstLight.meshes[0]->sections[0].frameCounter, 0);
  presentation_.ReleaseGraphics(other);
  randomSource = saved;
}

}  // namespace

namespace {

TEST_F(CarFrameTest, TheCockpitShowsTheVariantThatFits) {
  items_.shadows.value = 2;
  // Index 0 takes the intact variant and index 1 the damaged one.
  graphics_->SetCockpitVariants("dashintact", "DASHBROKEN");
  ASSERT_EQ(graphics_->cockpitVariants[0], &Named("DASHINTACT"));
  ASSERT_EQ(graphics_->cockpitVariants[1], &Named("DASHBROKEN"));
  graphics_->SetViewMode(1, true);
  EXPECT_EQ(Visibility("DASHINTACT"), 2);
  EXPECT_EQ(Visibility("DASHBROKEN"), 0);
  // With a part off the car the damaged one shows, from inside and out.
  graphics_->frontWing.attached = false;
  graphics_->SetViewMode(1, true);
  EXPECT_EQ(Visibility("DASHINTACT"), 0);
  EXPECT_EQ(Visibility("DASHBROKEN"), 2);
  graphics_->SetViewMode(0, true);
  EXPECT_EQ(Visibility("DASHINTACT"), 0);
  EXPECT_EQ(Visibility("DASHBROKEN"), 2);
  graphics_->frontWing.attached = true;
  // The name "none" and a null name both leave their variant empty.
  graphics_->SetCockpitVariants("none", nullptr);
  EXPECT_EQ(graphics_->cockpitVariants[0], nullptr);
  EXPECT_EQ(graphics_->cockpitVariants[1], nullptr);
}

TEST_F(CarFrameTest, TheSteeringWheelTurnsByTheControllersRangeUnlessHeldInTheOwnCockpit) {
  struct Case {
    const char* what;
    std::int32_t setting;
    std::int32_t controlKind;
    std::int32_t mode;
    float turn;
    int visibility;
  };
  // Steering 0.5 over the default 270 degrees: 67.5 degrees.
  const float full = 0.5f * 270.0f * 0.008726646f;
  // The wheel setting counts only where control kind 0 meets mode 1: 0 turns the wheel, 1 holds it
  // still and 2 leaves it undrawn. The last row has setting 2 with a computer driver, and the
  // wheel still turns and is drawn.
  const Case cases[] = {
      {"computer car, outside", 0, 1, 0, full, 2},
      {"own cockpit, turning wheel", 0, 0, 1, full, 2},
      {"own cockpit, still wheel", 1, 0, 1, 0.0f, 2},
      {"own cockpit, no wheel", 2, 0, 1, 0.0f, 1},
      {"computer car's cockpit, no wheel setting", 2, 1, 1, full, 2},
  };
  // With the axis along z the whole turn shows up in the third angle, and the first must stay at
  // zero.
  graphics_->steeringAxis = {0.0f, 0.0f, 1.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    items_.steeringWheel.value = c.setting;
    slot_.entry.controlKind = c.controlKind;
    graphics_->SetViewMode(c.mode, true);
    // The view mode may already have hidden the wheel, so it is shown again by hand. A wheel that
    // is not drawn afterwards was then hidden by Update.
    ShowInstance(Named("WHEEL"), 1, 1, 0);
    CarDrawState state;
    state.steering = 0.5f;
    VehicleGraphics::FrameView view;
    view.localPlayer = c.controlKind == 0;
    graphics_->Update(state, view);
    float ax = 0.0f, ay = 0.0f, az = 0.0f;
    GetInstanceAngles(Named("WHEEL"), &ax, &ay, &az);
    EXPECT_NEAR(az, c.turn, 1e-5f);
    EXPECT_NEAR(ax, 0.0f, 1e-6f);
    EXPECT_EQ(Visibility("WHEEL"), c.visibility);
  }
  slot_.entry.controlKind = 1;
}

}  // namespace
