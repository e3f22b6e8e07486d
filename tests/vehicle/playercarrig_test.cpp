// The player car's physics object on its own: release and defaults, the
// binding of the sample cars' models, the rig adjustments of the setup
// (caster, track bar, wedge, steering) and the spring-damper unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "contentfolder.h"
#include "foundation/base/link.h"
#include "physics/rigidbody.h"
#include "tempfolder.h"
#include "testtrace.h"
#include "vehicle/definition/springstops.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

// Tests pick entries by index, so the order matters: the cases that edit the text of entry 0 rely
// on its "=body" references and on a bar block that opens with "[BAR]\nname=fl_aft_lower".
constexpr const char* kSampleModels[] = {"Meridian/Arvane/A9GT.pm", "Meridian/Korrel/K17GT.pm",
                                         "Meridian/Tessaro/VentoPace.pm"};

std::string SampleModel(const char* name) { return ContentFolder() + "GameData/Vehicles/" + name; }
std::string RigidRearModel() { return ContentFolder() + "physics/velora_rigidrear.pm"; }

// The car's model text with every occurrence of from replaced.
std::string Edited(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = ReadWholeFile(path);
  // A missing pattern fails the test but still returns the text unchanged. ASSERT cannot be used
  // here, because it needs a function that returns void.
  EXPECT_NE(text.find(from), std::string::npos) << from;
  // The search resumes behind the inserted text, so a replacement may contain the pattern. The
  // track bar test replaces a block with itself in its first case, which would loop forever if the
  // search restarted at the same place.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

Vector3d WorldEnd(const RigidBody& body, const BarAttachment& end) {
  // Bar ends are stored in the frame of their body, so the point is turned by the body's
  // orientation before the position is added.
  return body.position + body.orientation.Transform(end.bodyPoint);
}

// The midpoint of the spindle-side ends of two bars.
Vector3d SpindleMidpoint(HDVehicle& car, int wheel, const char* first, const char* second) {
  const RigidBody* spindle = car.wheels[static_cast<std::size_t>(wheel)].spindleBody;
  // A bar has an end on each of two bodies. Passing the spindle picks the end on that side, so
  // both names must belong to bars attached to this wheel's spindle.
  return (car.GetBarEnd(first, spindle) + car.GetBarEnd(second, spindle)) * 0.5;
}

// Members are built in the order written and destroyed in reverse. The log needs the folder to
// exist first, and setup goes away before car, so a test that points car.setup at it should
// release the car before it ends.
class PlayerCarRigTest : public ::testing::Test {
 protected:
  // Each call overwrites the same file, so a test can bind several variants in turn. The result is
  // that of BindModel, which can be false even though the model's bodies were loaded.
  bool BindText(const std::string& text) {
    WriteWholeFile(folder / "car.pm", text);
    return car.BindModel(folder / "car.pm");
  }

  TempFolder folder;
  ScopedTestTrace log{folder.folder()};
  HDVehicle car;
  VehicleSetup setup;
};

TEST_F(PlayerCarRigTest, ReleaseHandsTheStateOverAndTwiceLeavesTheDefaults) {
  ASSERT_TRUE(car.BindModel(SampleModel(kSampleModels[0])));
  car.setup = &setup;
  car.waterTemperature = 361.0;
  car.wheels[1].brakeTemperature = 650.0;
  car.wheels[1].discThickness = 0.025;
  car.wheels[3].treadTemperature = {350.0, 351.0, 352.0};
  car.wheels[2].gaugePressure = 171.0;
  car.Release();
  EXPECT_FLOAT_EQ(setup.startEngineTemperatures[0], 361.0f);
  // Only the water temperature was changed above, so this entry is still 293.16, the value
  // oilTemperature also has after a release.
  EXPECT_FLOAT_EQ(setup.startEngineTemperatures[1], 293.16f);
  EXPECT_FLOAT_EQ(setup.startBrakeTemperature[1], 650.0f);
  EXPECT_FLOAT_EQ(setup.startDiscThickness[1], 0.025f);
  EXPECT_FLOAT_EQ(setup.startTreadTemperature[3][2], 352.0f);
  EXPECT_FLOAT_EQ(setup.startPressure[2], 171.0f);

  // Round 0 checks the state left by the release above. Round 1 releases again, now with no setup
  // attached and no bodies loaded, and must find the same defaults.
  for (int round = 0; round < 2; ++round) {
    if (round == 1) car.Release();
    EXPECT_TRUE(car.model.bodies.empty());
    EXPECT_EQ(car.chassis, nullptr);
    EXPECT_EQ(car.setup, nullptr);
    EXPECT_TRUE(car.savedForces.empty());
    EXPECT_EQ(car.waterTemperature, 293.16);
    EXPECT_EQ(car.oilTemperature, 293.16);
    for (int i = 0; i < 4; ++i) {
      const HDWheel& w = car.wheels[static_cast<std::size_t>(i)];
      EXPECT_EQ(w.index, i);
      EXPECT_EQ(w.wheelBody, nullptr);
      EXPECT_EQ(w.brakeTemperature, 293.16);
      EXPECT_EQ(w.discThickness, 0.028);
      EXPECT_EQ(w.treadTemperature[1], 359.86);
      EXPECT_EQ(w.gaugePressure, 155.0);
      EXPECT_EQ(w.anchorTime, HDWheel::kNoAnchor);
    }
  }
}

TEST_F(PlayerCarRigTest, EverySampleCarBindsItsNamedBodiesAndBars) {
  for (const char* name : kSampleModels) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(car.BindModel(SampleModel(name)));
    EXPECT_NE(car.chassis, nullptr);
    EXPECT_NE(car.fuelTank, nullptr);
    EXPECT_NE(car.driverHead, nullptr);
    // None of the sample cars has a rear axle body. The rigid rear is covered by the separate
    // model that RigidRearModel names.
    EXPECT_EQ(car.rearAxle, nullptr);
    for (const HDWheel& w : car.wheels) {
      EXPECT_NE(w.wheelBody, nullptr);
      EXPECT_NE(w.spindleBody, nullptr);
    }
    for (const char* bar : {"fl_steering", "fr_steering", "fl_fore_upper", "fl_fore_lower", "fr_fore_upper",
                            "fr_fore_lower"}) {
      EXPECT_NE(car.model.FindBar(bar), nullptr) << bar;
    }
    // This is an ASSERT because chassisEnd is dereferenced further down, where a null would crash
    // the whole test program instead of failing one test.
    for (const SteeringSide& side : car.steering) ASSERT_NE(side.chassisEnd, nullptr);
    EXPECT_NE(car.model.BoundModel(), nullptr) << "keeps its precomputed solver";
    // Each body takes six numbers, three of force followed by three of torque, so body n starts at
    // index 6 * n.
    EXPECT_EQ(car.savedForces.size(), car.model.bodies.size() * 6);

    // The entry is cleared first because setup is shared by all passes of the loop. Setting 2 then
    // selects 0.2 + 2 * 0.05 = 0.3, while the last of the five settings is 0.2 + 4 * 0.05 = 0.4.
    // The full lock expected below is that largest value, and the ratio is 0.3 / 0.4 = 0.75.
    setup.General(VehicleSetup::kSteerLock) = {};
    setup.General(VehicleSetup::kSteerLock).Min = 0.2;
    setup.General(VehicleSetup::kSteerLock).Step = 0.05;
    setup.General(VehicleSetup::kSteerLock).Count = 5;
    setup.General(VehicleSetup::kSteerLock).Setting = 2;
    car.SetupSteering(setup, VehicleDefinition{});
    EXPECT_DOUBLE_EQ(car.fullLock, 0.4);
    EXPECT_DOUBLE_EQ(car.lockRatio, 0.75);
    EXPECT_DOUBLE_EQ(car.steeringOffset, -0.2);
    for (const SteeringSide& side : car.steering) {
      // The travel depends on each car's geometry, so no exact figure is expected, only one that
      // is finite and not zero.
      EXPECT_TRUE(std::isfinite(side.rackTravel));
      EXPECT_NE(side.rackTravel, 0.0);
      EXPECT_EQ(side.restLateral, side.chassisEnd->bodyPoint.x);
    }
    car.Release();
  }
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
}

TEST_F(PlayerCarRigTest, AModelWithoutAChassisIsNotBound) {
  const std::string model = SampleModel(kSampleModels[0]);
  // Replacing every "=body" renames the chassis together with the bars' references to it. The
  // model therefore stays consistent and loads, and only the lookup of a body called "body" fails.
  EXPECT_FALSE(BindText(Edited(model, "=body", "=hull")));
  EXPECT_FALSE(car.model.bodies.empty()) << "the model itself loads";
  EXPECT_FALSE(car.bound);
  EXPECT_EQ(car.chassis, nullptr);
  // The rig and the read-outs find nothing to act on.
  car.SetupFrontFiveLink(setup, VehicleDefinition{});
  car.SetupSteering(setup, VehicleDefinition{});
  car.SetTrackBar(0.1);
  car.PlaceAt({1, 2, 3}, {});
  car.ApplyAeroForces();
  Vector3d offset;
  Matrix3d frame, spindle;
  car.GetWheelFrames(0, offset, frame, spindle);
  EXPECT_EQ(car.GetWheelHeight(0), 0.0);
  const auto messages = log.Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Could not find body body"), messages.end());
}

TEST_F(PlayerCarRigTest, ARearAxleWithOneUnnamedBarCallsItTheTrackBar) {
  const std::string model = RigidRearModel();
  // This must match the block in the model file character for character, line breaks included, or
  // Edited finds nothing to replace.
  const std::string named = "[BAR]\nname=track_bar posbody=rear_axle negbody=body\npos=(0.55,0.36,-1.3) neg=(-0.55,0.4,-1.3)\n";
  const std::string unnamed = "[BAR]\nposbody=rear_axle negbody=body\npos=(0.55,0.36,-1.3) neg=(-0.55,0.4,-1.3)\n";
  struct Case {
    const char* name;
    std::string replacement;
    int named;  // bars called "track_bar" afterwards
  };
  // A single unnamed bar on the axle can only be the track bar, so it receives the name. With two
  // of them the choice would be ambiguous and neither is named.
  const Case cases[] = {
      {"named in the file", named, 1},
      {"one bar without a name", unnamed, 1},
      {"two bars without a name", unnamed + "\n" + unnamed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(BindText(Edited(model, named, c.replacement)));
    ASSERT_NE(car.rearAxle, nullptr);
    int count = 0;
    // The loaded bars carry their names in upper case, while FindBar below is given the lower case
    // spelling and still has to find the bar.
    for (const ModelBar& bar : car.model.bars) count += bar.name == "TRACK_BAR" ? 1 : 0;
    EXPECT_EQ(count, c.named);
    ModelBar* bar = car.model.FindBar("track_bar");
    ASSERT_EQ(bar != nullptr, c.named == 1);
    if (bar != nullptr) {
      // The track bar setting moves its chassis end and the bar takes the new length.
      BarAttachment& end = bar->negativeBody == car.chassis ? *bar->negativeAttachment : *bar->positiveAttachment;
      car.ApplySetting(HDVehicle::kTrackBarSetting, 0.05);
      // The setting is added to the stored base height and not to the current one, so applying a
      // setting again does not pile up.
      EXPECT_DOUBLE_EQ(end.bodyPoint.y, car.trackBarBase + 0.05);
      const double length = (WorldEnd(*bar->positiveBody, *bar->positiveAttachment) -
                             WorldEnd(*bar->negativeBody, *bar->negativeAttachment)).Length();
      // The rest length is read from the positive attachment, whichever end is on the chassis. If
      // it kept the old value after the end moved, the bar would no longer fit the distance
      // between its ends.
      EXPECT_DOUBLE_EQ(bar->positiveAttachment->restLength, length);
    }
    car.Release();
  }
}

TEST_F(PlayerCarRigTest, CasterSetsTheSlopeOfTheKingpin) {
  ASSERT_TRUE(car.BindModel(SampleModel(kSampleModels[1])));
  struct Case {
    double caster;  // radians, both sides
  };
  // From the model as loaded, to a caster, and back to none.
  for (const Case c : {Case{0.0}, Case{0.12}, Case{-0.05}, Case{0.0}}) {
    SCOPED_TRACE(c.caster);
    setup.General(VehicleSetup::kLeftCaster).Min = c.caster;
    setup.General(VehicleSetup::kRightCaster).Min = c.caster;
    car.SetupFrontFiveLink(setup, VehicleDefinition{});
    for (int wheel = 0; wheel < 2; ++wheel) {
      // Each wheel owns two neighbouring names, entries 0 and 1 for wheel 0 and entries 2 and 3
      // for wheel 1, hence the index 2 * wheel.
      const char* upper[] = {"fl_fore_upper", "fl_aft_upper", "fr_fore_upper", "fr_aft_upper"};
      const char* lower[] = {"fl_fore_lower", "fl_aft_lower", "fr_fore_lower", "fr_aft_lower"};
      const Vector3d u = SpindleMidpoint(car, wheel, upper[2 * wheel], upper[2 * wheel + 1]);
      const Vector3d l = SpindleMidpoint(car, wheel, lower[2 * wheel], lower[2 * wheel + 1]);
      // The kingpin runs from the lower to the upper midpoint, and positive caster puts the top at
      // the larger z. With a caster of 0.12 and a height difference of 0.3 the shift is tan(0.12)
      // * 0.3, about 0.0362. A caster of zero needs both midpoints at the same z.
      EXPECT_NEAR(u.z - l.z, std::tan(c.caster) * (u.y - l.y), 1e-12) << "wheel " << wheel;
    }
  }
  EXPECT_TRUE(log.Messages().empty());
}

TEST_F(PlayerCarRigTest, AFrontWithFewerThanEightLinkEndsStaysAsLoaded) {
  const std::string model = SampleModel(kSampleModels[0]);
  const std::string text = ReadWholeFile(model);
  const std::size_t bar = text.find("[BAR]\nname=fl_aft_lower");
  ASSERT_NE(bar, std::string::npos);
  // The block is cut out up to and including the blank line that ends it, two line breaks, so the
  // file must have a blank line after this bar. Binding still succeeds with the bar gone; only the
  // front setup refuses.
  ASSERT_TRUE(BindText(text.substr(0, bar) + text.substr(text.find("\n\n", bar) + 2)));
  const RigidBody* spindle = car.wheels[0].spindleBody;
  const Vector3d before = car.GetBarEnd("fl_fore_upper", spindle);
  setup.General(VehicleSetup::kLeftCaster).Min = 0.1;
  car.SetupFrontFiveLink(setup, VehicleDefinition{});
  EXPECT_EQ(car.GetBarEnd("fl_fore_upper", spindle), before);
  const auto messages = log.Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Sorry, only support independent 5-link front suspensions right now"),
            messages.end());
}

TEST_F(PlayerCarRigTest, SettingsReachTheRig) {
  car.wedgeFactor = 2.0;
  car.ApplySetting(HDVehicle::kWedgeSetting, 0.01);
  const double rest = car.wheels[2].springRestLength;
  car.ApplySetting(HDVehicle::kWedgeSetting, 0.03);
  // Going from 0.01 to 0.03 changes the wedge by 0.02, which the factor of 2 turns into 0.04 of
  // rest length at wheel 2. Wheel 3 stays untouched.
  EXPECT_NEAR(car.wheels[2].springRestLength - rest, 0.04, 1e-15);
  EXPECT_EQ(car.wedge, 0.03);
  EXPECT_EQ(car.wheels[3].springRestLength, 0.0);
  // Indices the rig does not own change nothing.
  car.ApplySetting(VehicleSetup::kLeftCaster, 1.0);
  EXPECT_EQ(car.wedge, 0.03);
}

TEST_F(PlayerCarRigTest, ADetachedWheelIsParkedAtTheOriginEveryStep) {
  ASSERT_TRUE(car.BindModel(SampleModel(kSampleModels[0])));
  HDWheel& wheel = car.wheels[1];
  wheel.detached = 1;
  // The bodies are disturbed anew before every sync, so parking them only once, at the moment of
  // detaching, would not pass.
  for (int step = 0; step < 3; ++step) {
    for (RigidBody* body : {wheel.wheelBody, wheel.spindleBody}) {
      body->position += Vector3d{0.3, -0.1, 2.0};
      body->velocity = {4.0, 1.0, -20.0};
      body->SetAngularVelocity({30.0, 1.0, 0.0});
    }
    car.SyncWheelBodies();
    for (const RigidBody* body : {wheel.wheelBody, wheel.spindleBody}) {
      EXPECT_EQ(body->position, Vector3d{});
      EXPECT_EQ(body->orientation, Matrix3d::Identity());
      EXPECT_EQ(body->velocity, Vector3d{});
      EXPECT_EQ(body->angularVelocity, Vector3d{});
      EXPECT_EQ(body->angularMomentum, Vector3d{});
    }
  }
  // An attached wheel turns with its spindle plus its spin about the axle.
  HDWheel& other = car.wheels[0];
  other.spin = 12.0;
  other.rotation = 0.3;
  other.spindleBody->SetAngularVelocity({0.0, 0.5, 0.0});
  car.SyncWheelBodies();
  // The spin of 12 acts about the axle, which is x, and the spindle's own turn of 0.5 about y is
  // carried over. The two add up without mixing.
  EXPECT_NEAR(other.wheelBody->angularVelocity.x, 12.0, 1e-12);
  EXPECT_NEAR(other.wheelBody->angularVelocity.y, 0.5, 1e-12);
  // A rotation about x leaves the x axis alone and puts cos(0.3), about 0.955, on the middle of
  // the diagonal, so the matrix elements are counted from zero.
  EXPECT_NEAR(other.wheelBody->orientation.m11, std::cos(0.3), 1e-12);
}

TEST_F(PlayerCarRigTest, StopMotionWhileRollingLeavesEverythingAtRest) {
  ASSERT_TRUE(car.BindModel(SampleModel(kSampleModels[2])));
  for (RigidBody& body : car.model.bodies) {
    body.velocity = {0.0, 0.2, -40.0};
    body.SetAngularVelocity({125.0, 0.1, 0.0});
  }
  // The spin is kept in the wheel apart from the body's angular velocity. If only the bodies were
  // stopped, the next SyncWheelBodies would set the wheel turning again.
  for (HDWheel& w : car.wheels) w.spin = 125.0;
  car.aidForce = {1, 2, 3};
  car.AddExternalForce({0, 0, 0}, {100, 0, 0});
  car.StopMotion();
  for (const RigidBody& body : car.model.bodies) {
    EXPECT_EQ(body.velocity, Vector3d{}) << body.name;
    EXPECT_EQ(body.angularVelocity, Vector3d{}) << body.name;
    EXPECT_EQ(body.angularMomentum, Vector3d{}) << body.name;
  }
  for (const HDWheel& w : car.wheels) EXPECT_EQ(w.spin, 0.0);
  EXPECT_EQ(car.aidForce, Vector3d{});
  EXPECT_EQ(car.externalForce, Vector3d{});
  EXPECT_EQ(car.externalTorque, Vector3d{});
}

TEST_F(PlayerCarRigTest, PlacingMovesTheWholeCarAndDropsTheAnchors) {
  ASSERT_TRUE(car.BindModel(SampleModel(kSampleModels[0])));
  // PlaceAt puts the reference point at the given position, not the chassis origin. An offset
  // other than zero makes the two distinguishable.
  car.referenceOffset = {0.0, -0.2, 0.1};
  Vector3d offsetBefore;
  Matrix3d wheelBefore, spindleBefore;
  car.GetWheelFrames(2, offsetBefore, wheelBefore, spindleBefore);
  const double heightBefore = car.GetWheelHeight(2);
  for (HDWheel& w : car.wheels) w.anchorTime = w.savedAnchorTime = 4.0;
  const Vector3d angles{0.02, 1.1, -0.03};
  car.PlaceAt({120.0, 5.0, -40.0}, angles);
  Matrix3d orientation;
  orientation.FromEuler(angles);
  const Vector3d reference = car.chassis->position + orientation.Transform(car.referenceOffset);
  EXPECT_NEAR((reference - Vector3d{120.0, 5.0, -40.0}).Length(), 0.0, 1e-12);
  Vector3d offset;
  Matrix3d wheel, spindle;
  car.GetWheelFrames(2, offset, wheel, spindle);
  // The wheel's offset is relative to the car, so moving and turning the whole car must leave it
  // as it was.
  EXPECT_NEAR((offset - offsetBefore).Length(), 0.0, 1e-12);
  EXPECT_NEAR(car.GetWheelHeight(2), heightBefore, 1e-12);
  for (const HDWheel& w : car.wheels) {
    EXPECT_EQ(w.anchorTime, HDWheel::kNoAnchor);
    EXPECT_EQ(w.savedAnchorTime, HDWheel::kNoAnchor);
  }
  car.MoveBy({1.0, 0.0, 0.0});
  // The reference point less its rotated offset is the chassis position before the move, so the
  // expression is just the distance moved in x.
  EXPECT_NEAR(car.chassis->position.x - reference.x + orientation.Transform(car.referenceOffset).x, 1.0, 1e-12);
}

TEST_F(PlayerCarRigTest, AKnockFromAnotherCarReachesTheForceFeedback) {
  VehicleInput input;
  // The car is never handed the input; it reaches it through this registration, which must
  // therefore exist before the forces are added.
  LinkRegistration<VehicleInput> inputLink{input};
  ASSERT_TRUE(car.BindModel(SampleModel(kSampleModels[0])));
  const Vector3d point = car.chassis->position + Vector3d{1.0, 0.0, 0.0};
  car.AddExternalForce(point, {0.0, 0.0, -500.0});
  car.AddExternalForce(point, {0.0, 0.0, -500.0});
  EXPECT_EQ(car.externalForce, (Vector3d{0.0, 0.0, -1000.0}));
  // The torque is the lever arm crossed with the force, taken about the chassis position: (1, 0,
  // 0) x (0, 0, -1000) = (0, 1000, 0). Both knocks are summed.
  EXPECT_EQ(car.externalTorque, (Vector3d{0.0, 1000.0, 0.0}));
  EXPECT_EQ(input.impactForce, car.externalForce);
  EXPECT_EQ(input.impactTorque, car.externalTorque);
}

TEST_F(PlayerCarRigTest, ARevertedStepRestoresWheelsBodiesAndForces) {
  ASSERT_TRUE(car.BindModel(SampleModel(kSampleModels[0])));
  HDWheel& wheel = car.wheels[3];
  wheel.savedRotation = 1.5;
  wheel.savedSpin = 40.0;
  wheel.savedAnchor = {1.0, 2.0, 3.0};
  wheel.savedAnchorTime = 7.0;
  car.savedEngineSpeed = 500.0;
  // Every slot holds its own index, so a swapped or shifted slot shows up. Body 1 must get 6 to 8
  // as force and 9 to 11 as torque.
  for (std::size_t i = 0; i < car.savedForces.size(); ++i) car.savedForces[i] = static_cast<double>(i);
  car.model.Integrate(1.0 / 360.0);  // saves the bodies' state
  const Vector3d saved = car.chassis->position;
  car.chassis->position += Vector3d{0.0, 1.0, 0.0};
  // The live values are spoiled on purpose, so the expected ones can come only from the saved
  // copies.
  wheel.rotation = wheel.spin = 0.0;
  wheel.anchorTime = HDWheel::kNoAnchor;
  car.engineSpeed = 0.0;
  car.RevertStep();
  EXPECT_EQ(car.chassis->position, saved);
  EXPECT_EQ(wheel.rotation, 1.5);
  EXPECT_EQ(wheel.spin, 40.0);
  EXPECT_EQ(wheel.anchor, (Vector3d{1.0, 2.0, 3.0}));
  EXPECT_EQ(wheel.anchorTime, 7.0);
  EXPECT_EQ(car.engineSpeed, 500.0);
  const RigidBody& second = car.model.bodies[1];
  EXPECT_EQ(second.force, (Vector3d{6.0, 7.0, 8.0}));
  EXPECT_EQ(second.torque, (Vector3d{9.0, 10.0, 11.0}));
}

TEST_F(PlayerCarRigTest, AxleTorqueAndHoldTargets) {
  ASSERT_TRUE(car.BindModel(SampleModel(kSampleModels[0])));
  HDWheel& wheel = car.wheels[0];
  wheel.wheelBody->torque = {30.0, 4.0, -5.0};
  EXPECT_EQ(wheel.TakeAxleTorque(), 30.0) << "the wheel's axle is its first body axis (x)";
  // Taking the torque removes the x part from the body, so it cannot act twice, and leaves the
  // other two axes in place.
  EXPECT_EQ(wheel.wheelBody->torque, (Vector3d{0.0, 4.0, -5.0}));

  car.contactPoints[1] = {0.5, -0.2, 1.0};
  car.contactHeights[1] = 0.08;
  car.holdOffsets[1] = 0.01;
  car.SetHold(0.0, 0.02, 0.0, 0.0);
  ASSERT_EQ(car.hold, 1);
  const double ground = car.chassis->position.y - 0.2 - 0.08;
  // The target is the ground height under the contact point, raised by the requested hold and the
  // wheel's own offset, plus a part that grows with the chassis mass: a mass of 1000 adds about
  // 0.0153.
  EXPECT_NEAR(car.holdTargets[1].y, ground + 0.02 + 0.01 + 1.5328125e-05 * car.chassisMass, 1e-12);
  EXPECT_EQ(car.holdTargets[1].x, car.chassis->position.x + 0.5);
  car.SetHold(0.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(car.hold, 0);
}

TEST(SpringDamperUnitTest, ForceFollowsTheDamperKneesAndTheStops) {
  SpringStops stops;
  stops.BumpTravel = 0.05;
  stops.ReboundTravel = -0.04;
  stops.BumpStopSpring = 100000.0;
  stops.BumpStopRisingSpring = 1e6;
  stops.BumpStopDamper = 1000.0;
  stops.BumpStopRisingDamper = 0.0;
  stops.BumpStage2 = 0.1;
  stops.ReboundStage2 = -0.1;
  SpringDamperUnit unit;
  ASSERT_TRUE(unit.Setup(1.0, 1.0, 1.0, stops, {50000.0, 4000.0, 2000.0, 6000.0, 3000.0}, {}));
  // The damper changes rate at a speed of 0.1. The offset of 0.1 * (4000 - 2000) = 200 lets the
  // fast line meet the slow one there: 2000 * 0.1 + 200 = 4000 * 0.1 = 400.
  EXPECT_DOUBLE_EQ(unit.bumpOffset, 0.1 * (4000.0 - 2000.0));
  struct Case {
    const char* name;
    double x;
    double v;
    double force;
  };
  // Past a stop the extra rate itself rises with depth. At 0.06 the unit is 0.01 into the bump
  // stop, which adds 0.01 * (100000 + 10000) = 1100 to the spring's 3000. The rebound side mirrors
  // this, giving -2500 - 1100 = -3600. The speed is zero in both cases, so the stop's damper plays
  // no part.
  const Case cases[] = {
      {"slow bump", 0.0, 0.05, 4000.0 * 0.05},
      {"fast bump, continuous at the knee", 0.0, 0.3, 2000.0 * 0.3 + 200.0},
      {"slow rebound", 0.0, -0.05, 6000.0 * -0.05},
      {"fast rebound", 0.0, -0.3, 3000.0 * -0.3 + 0.1 * -3000.0},
      {"spring", 0.01, 0.0, 500.0},
      {"into the bump stop", 0.06, 0.0, 3000.0 + 0.01 * (100000.0 + 0.01 * 1e6)},
      {"beyond the rebound stop", -0.05, 0.0, -2500.0 - 0.01 * (100000.0 + 0.01 * 1e6)},
  };
  for (const Case& c : cases) EXPECT_NEAR(unit.Force(c.x, c.v), c.force, 1e-9) << c.name;
  // A unit with neither spring nor damper rates reports false.
  EXPECT_FALSE(SpringDamperUnit{}.Setup(1.0, 1.0, 1.0, SpringStops{}, {}, {}));
}

TEST(RigGeometryTest, IntersectionParameterInTheGroundPlane) {
  // The expected t counts along the first line, p + t * d, in lengths of d. In the second case d
  // is 2 long, so z = 3 is reached at 1.5. Heights are ignored, as the y of 5 in the first case
  // shows.
  struct Case {
    Vector3d p, d, q, e;
    double t;
  };
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {2, 5, -1}, {0, 0, 1}, 2.0},    // line along z at x = 2
      {{0, 0, 0}, {0, 0, 2}, {-1, 0, 3}, {1, 0, 0}, 1.5},    // line along x at z = 3
      {{1, 0, 1}, {1, 0, 1}, {0, 0, 4}, {1, 0, -1}, 1.0},    // meet at (2, 2)
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2, 0, 0}, 3.4028235e38},  // parallel
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 7, 0}, 3.4028235e38},  // no direction in the plane
  };
  // At the size of the no-intersection value neighbouring doubles lie far more than 1e-12 apart,
  // so the function must return exactly the double written in the table.
  for (const Case& c : cases) EXPECT_NEAR(IntersectParameterXZ(c.p, c.d, c.q, c.e), c.t, 1e-12);
  // The two checks place the tolerance between 5e-10 and 2e-9 for values near one.
  EXPECT_TRUE(NearlyEqual(1.0, 1.0 + 5e-10));
  EXPECT_FALSE(NearlyEqual(1.0, 1.0 + 2e-9));
}

}  // namespace
