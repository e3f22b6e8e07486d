// The car's small helpers: the player's model copied into the car, traction
// and grip use for the AI, contacts and the track edge, tyre failure, the
// part record sent on change, headlights by daylight and wet, and the pit
// crew's requests.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bodysample.h"
#include "dynmanfixture.h"
#include "profile/career/career.h"
#include "profile/playerfile/playerfile.h"
#include "vehicle/car/playermodelstate.h"
#include "vehicle/links/playerprofilelink.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/links/weatherlink.h"
#include "vehicle/location/contactrecord.h"
#include "vehicle/location/partrecord.h"
#include "world/events/eventbuffer.h"

namespace {

// A full model that shows a fixed state.
class ShownModel : public RecordingParts {
 public:
  using RecordingParts::RecordingParts;
  // Returning true says that a full model is present, and the state can be changed by the test
  // between two calls.
  bool PlayerState(const Vehicle&, PlayerModelState& out) override {
    out = state;
    return true;
  }
  void MovePlayerModel(Vehicle&, const Vector3& offset) override { moved = offset; }
  void SetPlayerHoldMode(Vehicle&, std::int32_t mode) override { holdMode = mode; }
  PlayerModelState state;
  Vector3 moved;
  // A mode that no test sets, so -1 means that SetPlayerHoldMode was not called.
  std::int32_t holdMode = -1;
};

class ShownGraphics : public VehiclePresentation {
 public:
  // Hands out the current record, so editing it between two sends looks to the car like a changed
  // part.
  PartRecord GetPartRecord(const Slot&) override { return record; }
  // With missingWheel at -1 no index matches and every wheel is present.
  bool HasWheelPart(const Slot&, std::int32_t wheel) override { return wheel != missingWheel; }
  bool HasLightsPart(const Slot&) override { return true; }
  // Copies the points, since the pointer belongs to the caller and need not hold after the call.
  void SetBodyPoints(Slot&, const Vector3* p, std::int32_t count) override { points.assign(p, p + count); }
  void SetEngineValues(Slot&, float a, float b, float c) override { engine = {a, b, c}; }
  PartRecord record;
  std::array<float, 3> engine{};
  std::int32_t missingWheel = -1;
  std::vector<Vector3> points;
};

// Bright and dry unless a test changes it, with one wetness on and off the path.
class FixedWeather : public VehicleWeather {
 public:
  float SunBrightness() override { return sun; }
  float PathWetness() override { return wet; }
  float OffPathWetness() override { return wet; }
  float sun = 1.0f;
  float wet = 0.0f;
};

// A straight road along x, 10 m wide each side of the line.
class StraightRoad : public TrackPath {
 public:
  StraightRoad() {
    // Ten waypoints 10 m apart, from x = 0 to 90. The road is open: -1 marks the missing neighbour
    // at either end.
    for (std::int32_t i = 0; i < 10; ++i) {
      TrackWaypoint w;
      w.position = {10.0f * static_cast<float>(i), 0.0f, 0.0f};
      w.lateral = {0.0f, 0.0f, 1.0f};
      w.leftWidth = w.rightWidth = 10.0f;
      w.previous = i - 1;
      w.next = i + 1 < 10 ? i + 1 : -1;
      points.push_back(w);
    }
  }
  const TrackWaypoint* Waypoint(std::int32_t index) override {
    // Null for any index outside the road, including the -1 that the end waypoints carry as a
    // neighbour.
    return index >= 0 && index < 10 ? &points[static_cast<std::size_t>(index)] : nullptr;
  }
  std::int32_t FindNearestWaypoint(const Vector3& point, std::int32_t) override {
    // Rounds to the nearest waypoint and stays within the road: x = 16 gives 1.6 and so waypoint
    // 2, and points beyond an end get the end waypoint. The second argument is ignored.
    return std::clamp(static_cast<std::int32_t>(std::lround(point.x / 10.0f)), 0, 9);
  }
  std::vector<TrackWaypoint> points;
};

class CarHelpersTest : public DynManFixture {
 protected:
  void SetUp() override {
    // The base set-up must come first, as the slot is put to use and its body filled on top of it.
    // The car starts as a computer car; tests of the player's car call Use(5, 0) later.
    DynManFixture::SetUp();
    Use(5, 1);
    FillSampleBody(Car());
  }
  // Some tests go on using a reference taken here after another Use of slot 5, so Use must leave
  // the vehicle where it is.
  Vehicle& Car() { return SlotAt(5).vehicle; }

  ShownGraphics graphics;
  LinkRegistration<VehiclePresentation> graphicsLink{graphics};
  EventBuffer events;
  LinkRegistration<EventBuffer> eventsLink{events};
};

TEST_F(CarHelpersTest, PlayersModelIsCopiedIntoTheCar) {
  ShownModel model{dynMan};
  LinkRegistration<VehicleParts> modelLink{model};
  Use(5, 0);
  Vehicle& car = Car();
  PlayerModelState& s = model.state;
  // Turned a quarter left about y: the chassis' z axis points along world x.
  s.chassisOrientation = Matrix3d::FromRows({0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
  s.chassisPosition = {10.0, 1.0, 20.0};
  // Given along the chassis' own axes. Its z axis points along world x, so -1.5 moves the position
  // from x = 10 to 8.5.
  s.referenceOffset = {0.0, 0.0, -1.5};
  // A world velocity: seen from the turned chassis, 12 along world z becomes -12 along the car's
  // x.
  s.chassisVelocity = {0.0, 0.0, 12.0};
  s.chassisForce = {0.0, 0.0, 2000.0};
  s.engineSpeed = 5000.0f;  // above the limit
  s.fuel = 50.0f;
  s.gear = 3;
  s.wheels[2] = {40.0f, 0.5f, 0.3f, 0.1f, 3000.0f, false};
  // Must be set before the copy, which adds the fuel to it: 1200 + 50 x 0.74 = 1237 kg. That mass
  // also divides the 2000 N, giving about 1.62 m/s².
  car.dryMass = 1200.0f;
  car.CopyFromPhysics();

  EXPECT_NEAR((car.position - Vector3{8.5f, 1.0f, 20.0f}).Length(), 0.0f, 1e-5f);
  EXPECT_NEAR(car.angles.y, std::numbers::pi_v<float> / 2, 1e-6f);
  EXPECT_NEAR(car.localVelocity.x, -12.0f, 1e-5f) << "R^T of the world velocity";
  EXPECT_FLOAT_EQ(car.mass, 1200.0f + 50.0f * 0.74f);
  EXPECT_FLOAT_EQ(car.inverseMass, 1.0f / car.mass);
  EXPECT_NEAR(car.worldAcceleration.z, 2000.0f / car.mass, 1e-4f);
  EXPECT_FLOAT_EQ(car.engineSpeed, car.body.params.revLimit);
  EXPECT_EQ(car.gear, 3);
  EXPECT_FLOAT_EQ(car.wheels[2].spin, 40.0f);
  EXPECT_FLOAT_EQ(car.WheelGripUse(2), 0.5f);
  // The slide ratio is the inverse of the model's grip use: 1 / 0.5 = 2.
  EXPECT_FLOAT_EQ(car.WheelSlideRatio(2), 2.0f);
  EXPECT_FALSE(car.IsTyreFailed(2));
  // The state changes after the copy and no second copy follows, so the answer must be asked of
  // the model at the time of the call.
  model.state.wheels[1].tyreFailed = true;
  EXPECT_TRUE(car.IsTyreFailed(1)) << "the model's failed tyre";
}

// Wear here counts the tread that is left, so a lower value is a more worn tyre.
TEST_F(CarHelpersTest, TyreFailsBelowFivePercentTread) {
  Vehicle& car = Car();
  struct Case {
    float wear;
    bool failed;
  };
  // The limit is strict: exactly 0.05 still holds.
  for (const Case c : {Case{0.04f, true}, Case{0.05f, false}, Case{0.9f, false}}) {
    car.body.wheels[3].wear = c.wear;
    EXPECT_EQ(car.IsTyreFailed(3), c.failed) << c.wear;
  }
  // Indexes outside the four wheels count as not failed, so a caller may pass them.
  EXPECT_FALSE(car.IsTyreFailed(4));
  EXPECT_FALSE(car.IsTyreFailed(-1));
}

TEST_F(CarHelpersTest, TractionRatioIsTheMostAskedTyreClamped) {
  Vehicle& car = Car();
  // Each tyre may take 3000 x 1 x 1 and is asked for 600, a ratio of 0.2. The side force added to
  // wheel 1 makes it the highest, and the result must follow it instead of an average.
  for (BodyWheelState& w : car.body.wheels) {
    w.load = 3000.0f;
    w.tyreGrip = 1.0f;
    w.surfaceGrip = 1.0f;
    w.longForce = 600.0f;
  }
  car.gearRatioInUse = 0.0f;  // no drive: the tyres' own forces alone
  car.body.wheels[1].latForce = 800.0f;  // |(600, 800)| = 1000 of 3000
  EXPECT_NEAR(car.TractionRatio(), 1000.0f / 3000.0f, 1e-5f);
  // About 8023 asked of 3000 would be 2.67, so the result is held at 1.
  car.body.wheels[1].latForce = 8000.0f;
  EXPECT_FLOAT_EQ(car.TractionRatio(), 1.0f);
  // With no load there is nothing to divide by, and the result must be 0, not infinity or NaN.
  for (BodyWheelState& w : car.body.wheels) w.load = 0.0f;
  EXPECT_FLOAT_EQ(car.TractionRatio(), 0.0f) << "unloaded tyres ask nothing";
}

// Checks the relation between the two values instead of fixed numbers, so it still holds when the
// sample body's tyre data change.
TEST_F(CarHelpersTest, GripUseAndSlideRatioFollowTheTyreForce) {
  Vehicle& car = Car();
  car.position = {0.0f, car.body.params.centreHeight, 0.0f};
  car.inputs = {0.0f, 0.0f, 0.0f};
  car.localVelocity = car.worldVelocity = {6.0f, 0.0f, -20.0f};  // sliding sideways
  // Ratios are read from the body model, so it has to run after the motion is set and before the
  // loop.
  car.UpdateBodyModel();
  for (std::size_t w = 0; w < 4; ++w) {
    EXPECT_GE(car.WheelSlideRatio(w), 0.0f);
    EXPECT_LE(car.WheelGripUse(w), 1.0f);
    // The inverse relation applies to a sliding tyre. Up to a ratio of 1 just the bounds above are
    // checked.
    if (car.WheelSlideRatio(w) > 1.0f) {
      EXPECT_FLOAT_EQ(car.WheelGripUse(w), 1.0f / car.WheelSlideRatio(w));
    }
  }
}

TEST_F(CarHelpersTest, GraphicsEngineValuesFallBackOnTheThrottle) {
  Vehicle& car = Car();
  car.engineSpeed = 0.5f * car.body.params.revLimit;
  car.inputs.throttle = 0.8f;
  // Just the two values marked unset are filled in; the 0.25 in the middle must pass through as it
  // is.
  car.graphicsEngineValues = {Vehicle::kUnsetEngineValue, 0.25f, Vehicle::kUnsetEngineValue};
  car.UpdateGraphicsEngineValues();
  // Half the rev limit times the throttle of 0.8 times 0.125 gives 0.05.
  const float fromThrottle = 0.5f * 0.8f * 0.125f;
  EXPECT_FLOAT_EQ(graphics.engine[0], fromThrottle);
  EXPECT_FLOAT_EQ(graphics.engine[1], 0.25f);
  EXPECT_FLOAT_EQ(graphics.engine[2], fromThrottle);
}

TEST_F(CarHelpersTest, RollingTyreTakesItsSpinOutOfAContact) {
  Vehicle& car = Car();
  car.localVelocity = {0.0f, 0.0f, -10.0f};  // forwards
  car.worldVelocity = car.localVelocity;
  car.localAngularVelocity = {};
  Vehicle::Wheel& wheel = car.wheels[0];
  // Rolling without slip: the spin times the radius equals the car's 10 m/s.
  wheel.spin = 10.0f / wheel.radius;
  // Puts the wheel's centre level with its mount, so the two points below lie straight under and
  // over it.
  wheel.centreHeight = wheel.mount.y;
  // At 0.99 of the radius the tread moves at 9.9 m/s against the car's 10, which leaves 0.1 at the
  // bottom and adds up to 19.9 at the top.
  const Vector3 bottom{wheel.mount.x, wheel.centreHeight - 0.99f * wheel.radius, wheel.mount.z};
  const Vector3 top{wheel.mount.x, wheel.centreHeight + 0.99f * wheel.radius, wheel.mount.z};
  struct Case {
    bool grounded;
    Vector3 point;
    float speed;  // along the car's travel (-z)
  };
  const Case cases[] = {
      {true, bottom, 0.1f},   // the tread meets the ground at rest
      {true, top, 19.9f},     // and goes over the top at twice the speed
      {false, bottom, 10.0f}, // a wheel in the air: the body's speed
  };
  for (const Case& c : cases) {
    wheel.grounded = c.grounded;
    float normal = 0.0f;
    float inverse = 0.0f;
    Vector3 tangential;
    Vector3 velocity;
    // The normal lies along x and the motion along z, so the whole velocity is tangential.
    car.ContactResponse(car.position + c.point, {1.0f, 0.0f, 0.0f}, normal, inverse, tangential, velocity);
    EXPECT_NEAR(-velocity.z, c.speed, 1e-3f) << c.grounded << " " << c.point.y;
    EXPECT_NEAR(tangential.z, velocity.z, 1e-5f) << "across the normal";
    // The points lie away from the car's centre, so turning adds to the response and the inverse
    // exceeds that of the mass alone.
    EXPECT_GT(inverse, 1.0f / car.mass);
  }
}

TEST_F(CarHelpersTest, ContactListHandsOutASpareBeyond32) {
  // One list is shared by the whole program, so it is cleared both before the test and after it.
  ContactList& list = SharedContactList();
  list.Clear();
  std::vector<ContactRecord*> records;
  // Two more than fit: the 33rd and 34th calls must return the same spare record, while the 32nd
  // is still one of its own. Callers thus always get a usable reference, but a spare may be
  // overwritten by the next one.
  for (int i = 0; i < 34; ++i) records.push_back(&Vehicle::AllocContact());
  EXPECT_EQ(list.Count(), 32u);
  EXPECT_EQ(records[32], records[33]) << "the spare, not counted";
  EXPECT_NE(records[31], records[32]);
  list.Clear();
}

TEST_F(CarHelpersTest, ContactTimeGoesBackToTheFirstTouch) {
  Vehicle& car = Car();
  car.lastUpdateTime = 10.0;
  ContactRecord contact;
  contact.normal = {1.0f, 0.0f, 0.0f};  // towards the car, which drives along -x into the plane
  struct Case {
    float speed;  // along -x
    float depth;  // how far the reference point is past the plane
    double time;
  };
  // Depth over closing speed gives the time back: 0.1 / 10 = 0.01 s. For 1 m it would be 0.1 s, so
  // the limit of 0.025 applies. Without a closing speed there is no crossing to look for, and the
  // time is that of the last update.
  const Case cases[] = {
      {10.0f, 0.1f, 10.0 - 0.01},   // crossed 0.01 s ago
      {10.0f, 1.0f, 10.0 - 0.025},  // at most one tick back
      {-10.0f, 0.1f, 10.0},         // moving away: now
      {0.0f, 0.1f, 10.0},           // standing: now
  };
  for (const Case& c : cases) {
    car.worldVelocity = {-c.speed, 0.0f, 0.0f};
    // The normal points along +x, so a contact point ahead of the reference on that axis places
    // the car behind the plane by the given depth.
    contact.point = car.ReferencePoint() + Vector3{c.depth, 0.0f, 0.0f};
    EXPECT_NEAR(car.ContactTime(contact), c.time, 1e-6) << c.speed << " " << c.depth;
  }
}

TEST_F(CarHelpersTest, PositionCorrectionPushesAlongTheNormal) {
  ShownModel model{dynMan};
  LinkRegistration<VehicleParts> modelLink{model};
  Vehicle& car = Car();
  car.position = {1.0f, 2.0f, 3.0f};
  // Cleared first, so that the flag seen below was set by the correction.
  car.moved = false;
  ContactRecord contact;
  contact.normal = {0.0f, 0.0f, 1.0f};
  contact.depth = 0.2f;
  car.ApplyPositionCorrection(contact);
  EXPECT_NEAR(car.position.z, 3.2f, 1e-6f);
  EXPECT_TRUE(car.moved);
  EXPECT_FLOAT_EQ(model.moved.z, 0.0f) << "only the player's car moves its model";
  // From here the same vehicle is the player's, so the second correction must reach the model with
  // the offset, normal times depth.
  Use(5, 0);
  car.ApplyPositionCorrection(contact);
  EXPECT_FLOAT_EQ(model.moved.z, 0.2f);
}

TEST_F(CarHelpersTest, PitHoldOfThePlayersCarIsTheModels) {
  ShownModel model{dynMan};
  LinkRegistration<VehicleParts> modelLink{model};
  Vehicle& car = Car();
  // Given some speed first, so that the stop is a visible change.
  car.SetForwardSpeed(5.0f);
  car.SetPitHold(true);
  EXPECT_EQ(car.Speed(), 0.0f) << "a computer car is stopped";
  EXPECT_EQ(model.holdMode, -1);
  Use(5, 0);
  car.SetPitHold(true);
  // Holding sets mode 2 on the model and releasing sets 0; the computer car above left the mode at
  // -1.
  EXPECT_EQ(model.holdMode, 2);
  car.SetPitHold(false);
  EXPECT_EQ(model.holdMode, 0);
}

TEST_F(CarHelpersTest, BodyPointsGoToTheGraphicsAboutTheReference) {
  Vehicle& car = Car();
  // Points not set below stay at the car's position, so the two opposite ones alone span the box.
  car.bodyPoints.fill({});
  car.bodyPoints[0] = {1.0f, 0.5f, -2.0f};
  car.bodyPoints[1] = {-1.0f, -0.5f, 2.0f};
  car.collisionRadius = 0.5f;
  const float reach = car.UpdateBodyPoints(nullptr);
  ASSERT_EQ(graphics.points.size(), 13u);
  const Vector3 reference = car.ReferencePoint() - car.position;
  // Points are kept relative to the position but sent relative to the reference point, so the
  // offset between the two is taken off.
  EXPECT_NEAR((graphics.points[0] - (car.bodyPoints[0] - reference)).Length(), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(reach, 0.5f) << "the box is centred on the position: the radius stands";
  const Vector3 fast{0.0f, 0.0f, -80.0f};
  // 80 m/s over 0.025 s is 2 m, which takes the place of the 0.5 m radius instead of being added
  // to it.
  EXPECT_NEAR(car.UpdateBodyPoints(&fast), 2.0f, 1e-5f) << "0.025 s ahead";
}

TEST_F(CarHelpersTest, TrackEdgeTouchedByTheCarOrOneOfItsPoints) {
  StraightRoad road;
  LinkRegistration<TrackPath> roadLink{road};
  Vehicle& car = Car();
  car.bodyPoints.fill({});
  struct Case {
    float z;  // across the road
    bool touches;
    std::int32_t index;
  };
  // Unturned, the car's x is the world's x; the road's width runs along z.
  car.bodyPoints[5] = {0.0f, 0.0f, 1.0f};
  const Case cases[] = {
      {5.0f, false, -1},    // well inside
      {9.5f, true, 5},      // the point 1 m aside reaches past 10 - 0.1
      {11.8f, true, -1},    // the whole car beyond 1.75 m
      {-9.95f, true, 0},    // the first point (at the position) past the left edge less 0.1
  };
  float x = 20.0f;
  for (const Case& c : cases) {
    // The check is skipped for a car that has not moved, so each case needs a new place along the
    // road.
    x += 1.0f;  // moved since the last check
    car.position = {x, 0.0f, c.z};
    // A number the check does not return here, so an index left unwritten would show up.
    std::int32_t index = 99;
    // The index names the body point that touched, or is -1 when the car as a whole is out. At 9.5
    // the car is inside 9.9 but point 5 lies at 10.5; at 11.8 the car is past 10 + 1.75.
    EXPECT_EQ(car.CheckTrackBounds(index), c.touches) << c.z;
    if (c.touches) {
      EXPECT_EQ(index, c.index) << c.z;
    }
  }
  std::int32_t index = 0;
  // The position is the last case's, which lies over the edge, so false here shows that the check
  // did not run.
  EXPECT_FALSE(car.CheckTrackBounds(index)) << "not moved: no check";

  // Between a narrow waypoint and the nearest one: the edge of the stretch
  // lies at 10 x 0.6 + 2 x 0.4 = 6.8 m, which only the stretch shows.
  road.points[1].leftWidth = road.points[1].rightWidth = 2.0f;
  // At x = 16 the nearest waypoint is 10 m wide and would pass both cases; only 7.1 lies past the
  // interpolated 6.8.
  for (const Case& c : {Case{6.5f, false, -1}, Case{7.1f, true, -1}}) {
    car.position = {16.0f, 0.0f, c.z};
    // Moves the remembered place far away, so the car counts as moved and the check runs.
    car.boundsCheckPoint = {1e30f, 1e30f, 1e30f};
    index = 99;
    EXPECT_EQ(car.CheckTrackBounds(index), c.touches) << c.z;
    EXPECT_EQ(index, -1) << c.z;
  }
}

TEST(PartRecordTest, CompareAndSendLength) {
  PartRecord a;
  PartRecord b;
  EXPECT_EQ(PartRecord::Compare(a, b), 0);
  EXPECT_EQ(a.SendLength(), 6);
  struct Case {
    std::size_t byte;
    int length;
  };
  // The cases sit on both sides of each limit. A byte from 6 to 11 needs the long form of 16,
  // while bytes 0, 5 and 12 leave it at 6, though every one of them makes the records differ.
  for (const Case c : {Case{0, 6}, Case{5, 6}, Case{6, 16}, Case{11, 16}, Case{12, 6}}) {
    PartRecord r;
    r.bytes[c.byte] = 1;
    EXPECT_EQ(r.SendLength(), c.length) << c.byte;
    EXPECT_NE(PartRecord::Compare(r, a), 0);
  }
}

TEST_F(CarHelpersTest, PartStateIsSentOnChangeOrAfterFourSeconds) {
  Vehicle& car = Car();
  car.lastUpdateTime = 1.0;
  car.SendPartState();
  ASSERT_EQ(events.Count(), 1) << "never sent: sent now";
  EXPECT_EQ(events.Record(0).Length(), 6) << "an empty record sends its first six bytes";
  // Byte 8 lies beyond the first six, so the next message has to be the long one.
  graphics.record.bytes[8] = 7;
  car.lastUpdateTime = 1.1;
  car.SendPartState();
  EXPECT_EQ(events.Count(), 1) << "changed, but within 0.125 s (and the spread)";
  // 0.2 s after the first send, long enough for the change held back at 1.1 to go out.
  car.lastUpdateTime = 1.2;
  car.SendPartState();
  ASSERT_EQ(events.Count(), 2);
  const VehicleMessage& m = events.Record(1);
  EXPECT_EQ(m.Class(), 1);
  EXPECT_EQ(m.Type(), 2);
  EXPECT_EQ(m.Length(), 16);
  EXPECT_EQ(m.SlotId(), 5);
  EXPECT_EQ(m.payload[8], 7);
  car.lastUpdateTime = 3.0;
  car.SendPartState();
  EXPECT_EQ(events.Count(), 2) << "unchanged";
  // 4.3 s after the send at 1.2, so the unchanged record is repeated.
  car.lastUpdateTime = 5.5;
  car.SendPartState();
  EXPECT_EQ(events.Count(), 3) << "resent after 4 s";
}

TEST_F(CarHelpersTest, HeadlightsFollowDaylightAndWet) {
  FixedWeather weather;
  LinkRegistration<VehicleWeather> weatherLink{weather};
  Vehicle& car = Car();
  car.engineSpeed = 100.0f;
  // With the threshold at 0.94 and a band of 0.03 either side, 0.95 keeps the lights as they were,
  // while 0.98 lies above the band and turns them off if it is dry.
  car.lightFactor = 0.0f;  // threshold 0.94
  struct Case {
    float sun;
    float wet;
    bool before;
    bool after;
  };
  // The plain race control has no headlight rule: only the wet turns them on.
  const Case cases[] = {
      {0.5f, 0.0f, false, false},  // dark, but no rule
      {0.5f, 0.2f, false, true},   // wet
      {0.95f, 0.0f, true, true},   // inside the 0.03 band: kept
      {0.98f, 0.0f, true, false},  // bright and dry
      {0.98f, 0.2f, false, true},
  };
  for (const Case& c : cases) {
    weather.sun = c.sun;
    weather.wet = c.wet;
    // The starting state is part of the case, since inside the band the result depends on it.
    car.headlights = c.before;
    car.UpdateAutoHeadlights();
    EXPECT_EQ(car.headlights, c.after) << c.sun << " " << c.wet;
  }
  // The last case left the lights on and the weather wet, so turning them off here shows that the
  // garage rule goes before the wet.
  car.engineSpeed = 0.0f;
  car.position = race.garage;
  car.UpdateAutoHeadlights();
  EXPECT_FALSE(car.headlights) << "engine off in the garage";
}

TEST_F(CarHelpersTest, PitCrewValues) {
  Vehicle& car = Car();
  // The expected 0.6 is half of the four values' total of 1.2, so a plain sum would fail.
  car.pitWearValues = {0.5f, 0.2f, 0.4f, 0.1f};
  EXPECT_FLOAT_EQ(car.PitWearSum(), 0.6f);
  car.wheelPartValue = -1.0f;
  EXPECT_FLOAT_EQ(car.WheelPartFactor(), 1.0f);
  car.wheelPartValue = 0.5f;
  // A value of 0.5 gives 0 while every wheel part is present; a missing part then brings the
  // factor back to 1 with the value unchanged.
  EXPECT_FLOAT_EQ(car.WheelPartFactor(), 0.0f);
  graphics.missingWheel = 2;
  EXPECT_FLOAT_EQ(car.WheelPartFactor(), 1.0f) << "a wheel part missing";
  car.levelFactors = {0.1f, 0.5f};
  // The gain grows from 1 by the first factor per level: 1 + 3 x 0.1 = 1.3.
  car.SetLevelFactors(3);
  EXPECT_FLOAT_EQ(car.levelGain, 1.3f);
  EXPECT_FLOAT_EQ(car.levelRate, 12.0f);
  car.aiRandomLimits = {0.2f, 0.7f};
  // Passing true yields the upper of the two limits.
  car.ResetAIRandomness(true);
  EXPECT_FLOAT_EQ(car.aiRandomValue, 0.7f);
  car.engineSpeed = 300.0f;
  car.ClearControlState();
  EXPECT_EQ(car.engineSpeed, 0.0f);
  // The limiter shows while moving or standing in the garage spot.
  car.SetPitLimiter(true);
  // Standing at the origin, away from the garage spot, the limiter is set but does not show; the 2
  // m/s below are enough to show it.
  car.position = {};
  car.worldVelocity = {};
  EXPECT_FALSE(car.IsPitLimiterOn());
  car.worldVelocity = {0.0f, 0.0f, -2.0f};
  EXPECT_TRUE(car.IsPitLimiterOn());
}

}  // namespace

namespace {

TEST_F(CarHelpersTest, WearMultiplierComesFromThePlayersGameMode) {
  PlayerFile playerFile;
  Career career{playerFile};
  PlayerProfileLink link{playerFile, career, dynMan};
  struct Case {
    std::int32_t mode;
    std::int32_t multiplier;
  };
  // Each mode gets a multiplier unlike its own number, so returning the mode by mistake would fail
  // for 1 and 4.
  for (const Case c : {Case{0, 0}, Case{1, 3}, Case{4, 7}}) {
    playerFile.settingsType.value = c.mode;
    // The mode is also the index into the multipliers, so the link must read the entry of the mode
    // chosen just above.
    playerFile.tireWearMultiplier[static_cast<std::size_t>(c.mode)].value = c.multiplier;
    EXPECT_FLOAT_EQ(link.TyreWearMultiplier(), static_cast<float>(c.multiplier)) << c.mode;
  }
}

}  // namespace
