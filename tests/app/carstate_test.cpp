/*
 * Checks how a car's state for a given moment is made from timed records of its motion. FullState
 * packs a known pose into a record; KeepLatest or Decode places records in a CarState; Interpolate
 * blends between two of them, while Correct carries a single one forward or back in time.
 * ClampCarStateToGround then lifts a position to the ground and holds it within the track edges.
 * Ground, waypoints and slot come from TestWorld, which the fixture registers as the
 * CarStateWorld. The last tests call the curve and path helpers directly, without a world.
 */
#include "app/carstate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "app/carstateworld.h"
#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "foundation/base/link.h"
#include "foundation/mathexpect.h"
#include "foundation/messages/vehiclestatemessage.h"

namespace {

using VSM = VehicleStateMessage;
constexpr float kPi = std::numbers::pi_v<float>;

// A flat ground at `groundHeight` (optionally only where x < groundEndX), a
// closed circle of waypoints round the origin and one slot.
class TestWorld : public CarStateWorld {
 public:
  // Waypoint 0 lies at (radius, 0, 0), so near the x axis the outward direction is simply +x,
  // which the clamp tests use. The waypoints point at one another inside `path`, so the vector
  // must not be resized afterwards, nor the world copied.
  explicit TestWorld(float radius = 100.0f, int waypoints = 72, float speed = 30.0f) {
    path.resize(static_cast<std::size_t>(waypoints));
    for (int i = 0; i < waypoints; ++i) {
      const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(waypoints);
      PathWaypoint& w = path[static_cast<std::size_t>(i)];
      w.position = w.start = {radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
      w.speed = speed;
      w.vector = {0.0f, 1.0f, 0.0f};
      w.lateralX = std::cos(angle);  // outwards
      w.lateralZ = std::sin(angle);
      w.widthPlus = w.widthMinus = 6.0f;
      // Adding `waypoints` before the remainder keeps the index from going negative: with 72
      // waypoints, number 0 gets 71 as its previous one.
      w.previous = &path[static_cast<std::size_t>((i + waypoints - 1) % waypoints)];
      w.next = &path[static_cast<std::size_t>((i + 1) % waypoints)];
    }
    // A second loop, because each direction needs the start of the next waypoint, and the last one
    // points back to the first. The length has to be taken before the direction is normalised.
    for (PathWaypoint& w : path) {
      w.direction = w.next->start - w.start;
      w.length = w.direction.Length();
      w.direction.Normalise();
    }
  }

  // On a miss the query is left as it was, so a caller may read the height only after a true
  // result. Ground ends at groundEndX itself, which already counts as outside.
  bool FindPolygon(HeightQuery& query) override {
    ++queries;
    if (!hasGround || query.x >= groundEndX) return false;
    query.resultHeight = groundHeight;
    query.lastPolygon = nullptr;
    return true;
  }
  // Goes through FindPolygon, so both kinds of query share the same ground and the same counter.
  bool GetHeight(HeightQuery& query, Vector3& normal) override {
    if (!FindPolygon(query)) return false;
    normal = {0.0f, 1.0f, 0.0f};
    return true;
  }
  // Any slot but kSlot is unknown, so a record whose slot id was lost on the way finds no slot
  // here.
  bool GetSlot(int slotId, CarStateSlot& out) override {
    if (slotId != kSlot) return false;
    out = slot;
    return true;
  }
  // Squared distances are enough to find the nearest, and the strict comparison keeps the earlier
  // of two equally near waypoints. Null stands for a track without a path.
  const PathWaypoint* NearestWaypointTo(int /*slotId*/, const Vector3& point) override {
    if (path.empty() || !hasPath) return nullptr;
    const PathWaypoint* best = &path[0];
    for (const PathWaypoint& w : path) {
      if ((w.position - point).LengthSquared() < (best->position - point).LengthSquared()) best = &w;
    }
    return best;
  }
  void UpdateGroundHeight(int /*slotId*/, const Vector3& point) override { groundHeightUpdates.push_back(point); }
  // The compact form of these tests: a position as three floats at offset 0.
  bool ExpandCompactState(const VehicleMessage& compact, VehicleMessage& full, bool fromScratch) override {
    expandedFromScratch.push_back(fromScratch);
    // When not starting from scratch, `full` keeps what it held from the record before; only time,
    // header and position are replaced. The header is rebuilt because the compact record carries
    // its own type and length.
    if (fromScratch) full = VehicleMessage{};
    full.time = compact.time;
    full.header = VehicleMessage::MakeHeader(0, 0, 8, VSM::kFullLength, compact.SlotId(), compact.SessionType());
    VSM::SetPosition(full, {compact.ReadFloat(0), compact.ReadFloat(4), compact.ReadFloat(8)});
    return true;
  }
  // Leaves a mark that no record built by these tests sets, so finding it in a result proves that
  // the result was stamped.
  void StampMessage(VehicleMessage& record) override { record.sourceNode = kNode; }

  static constexpr int kSlot = 3;
  static constexpr int kNode = 42;
  std::vector<PathWaypoint> path;
  bool hasPath = true;
  bool hasGround = true;
  float groundHeight = 0.0f;
  float groundEndX = 1e30f;
  CarStateSlot slot{2, false, 0.0f, 0.0f, 0.0f, 0.0f};
  int queries = 0;
  std::vector<Vector3> groundHeightUpdates;
  std::vector<bool> expandedFromScratch;
};

// Registers a world and puts the options and the session back afterwards.
class CarStateTest : public ::testing::Test {
 protected:
  // The session type is set to 10, the default that FullState gives its records, so that records
  // and game agree unless a test wants otherwise.
  void SetUp() override {
    savedPathPrediction = multiplayerOptions.pathPrediction.value;
    savedExtrapolation = multiplayerOptions.extrapolationTime.value;
    savedSession = game.sessionType;
    game.sessionType = 10;
  }
  void TearDown() override {
    multiplayerOptions.pathPrediction.value = savedPathPrediction;
    multiplayerOptions.extrapolationTime.value = savedExtrapolation;
    game.sessionType = savedSession;
  }

  struct Pose {
    Vector3 position;
    Vector3 angles;
    Vector3 velocity;
    Vector3 angular;
    Vector3 acceleration;
  };

  // Velocities and acceleration are stored packed and come back slightly rounded, so tests that
  // need them exactly must unpack them from the record instead of using the pose.
  static VehicleMessage FullState(float time, const Pose& pose, int type = 9, int session = 10) {
    VehicleMessage m;
    m.time = time;
    m.header = VehicleMessage::MakeHeader(0, 0, type, VSM::kFullLength, TestWorld::kSlot, session);
    VSM::SetPosition(m, pose.position);
    VSM::SetOrientation(m, pose.angles);
    VSM::PackLinearVelocity(m, pose.velocity);
    VSM::PackAngularVelocity(m, pose.angular);
    VSM::PackHorizontalVector(m, pose.acceleration);
    return m;
  }

  // A car driving anticlockwise (seen from above, y up) round the circle of
  // radius r at speed v, its -z axis along its velocity.
  static Pose OnCircle(float time, float r, float v) {
    // Velocity and acceleration are the first and second derivatives of the position, so the three
    // agree exactly. The yaw is pi minus theta and thus falls as theta grows, which is why the
    // angular velocity is -omega. At time 0 the car is at (r, 0.5, 0), moving along +z with a yaw
    // of pi.
    const float omega = v / r;
    const float theta = omega * time;
    Pose pose;
    pose.position = {r * std::cos(theta), 0.5f, r * std::sin(theta)};
    pose.velocity = {-v * std::sin(theta), 0.0f, v * std::cos(theta)};
    pose.angles = {0.0f, kPi - theta, 0.0f};
    pose.angular = {0.0f, -omega, 0.0f};
    pose.acceleration = {-v * omega * std::cos(theta), 0.0f, -v * omega * std::sin(theta)};
    return pose;
  }

  // Orientations are compared as matrices, because different sets of angles can describe the same
  // turn.
  static Matrix3 OrientationOf(const VehicleMessage& m) { return AnglesMatrix(VSM::GetOrientation(m)); }

  TestWorld world;
  LinkRegistration<CarStateWorld> worldLink{world};
  float savedPathPrediction = 0.0f;
  float savedExtrapolation = 0.0f;
  std::int32_t savedSession = 0;
};

TEST_F(CarStateTest, InterpolatedCircleStaysOnThePath) {
  // Records at 20 Hz of a car at 30 m/s on a 50 m circle, shown at 360 Hz.
  constexpr float kRadius = 50.0f, kSpeed = 30.0f;
  // Without ground, lifting cannot change the height and hide an error of the interpolation.
  world.hasGround = false;
  std::vector<VehicleMessage> records;
  for (int i = 0; i <= 40; ++i) {
    const float time = 100.0f + 0.05f * static_cast<float>(i);
    records.push_back(FullState(time, OnCircle(time - 100.0f, kRadius, kSpeed)));
  }
  CarState state;
  // Between two records the car turns 0.6 rad/s * 0.05 s = 0.03 rad. Its acceleration is 30 * 30 /
  // 50 = 18 m/s², so the arc bulges 18 * 0.05² / 8 = 5.6 mm from the chord. The bound of 2 mm
  // therefore fails for a straight blend and requires the velocities to be used.
  float worstPosition = 0.0f, worstTurn = 0.0f;
  for (int frame = 0; frame <= 720; ++frame) {
    const float t = 100.0f + static_cast<float>(frame) / 360.0f;
    for (const VehicleMessage& r : records) state.KeepLatest(t, r);
    VehicleMessage out;
    state.Interpolate(t, out, 0.0f);
    const Pose truth = OnCircle(t - 100.0f, kRadius, kSpeed);
    worstPosition = std::max(worstPosition, (VSM::GetPosition(out) - truth.position).Length());
    Matrix3 difference;
    // The transposed result times the true orientation is the turn left between them, and its
    // angle is 2 * acos(|w|). The absolute value is needed because q and -q are the same turn; the
    // minimum keeps a w rounded above 1 from making acos return NaN.
    difference.Multiply(OrientationOf(out).Transposed(), AnglesMatrix(truth.angles));
    Quaternion q;
    Quaternion::FromMatrix(difference, q);
    worstTurn = std::max(worstTurn, 2 * std::acos(std::min(1.0f, std::fabs(q.w))));
    EXPECT_EQ(out.SlotId(), TestWorld::kSlot);
    EXPECT_EQ(out.sourceNode, TestWorld::kNode);
    // The replay keeps the records around the time; start afresh each frame.
    state.Reset();
  }
  // A few centimetres are the target; a straight blend would miss by 5.6 mm.
  EXPECT_LT(worstPosition, 0.002f);
  EXPECT_LT(worstTurn, 0.002f);
}

// The types 9 and 10 mark which record the result came from. For the jump, 10 m/s explains 1 m in
// 0.1 s, not 20, so there is no blend and the later pose is taken. In the last case both records
// precede 10.5 s, so the second replaces the first as the earlier record and is returned unmoved.
TEST_F(CarStateTest, InterpolateAtTheEndsGapsAndJumps) {
  const Pose b{{10, 1, 20}, {0.1f, 0.5f, -0.05f}, {10, 0, 0}, {}, {}};
  struct Case {
    const char* name;
    float afterTime;
    Vector3 afterPosition;
    float t;
    bool expectBefore;  // the result is b's pose (else a's)
  };
  const Case cases[] = {
      {"exactly at the earlier record", 10.1f, {11, 1, 20}, 10.0f, true},
      {"records 6 s apart", 16.0f, {70, 1, 20}, 13.0f, true},
      {"20 m in 0.1 s at 10 m/s is a jump", 10.1f, {30, 1, 20}, 10.05f, false},
      {"past the later record", 10.1f, {11, 1, 20}, 10.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pose a{c.afterPosition, {0.2f, 0.4f, 0.0f}, {10, 0, 0}, {}, {}};
    CarState state;
    state.KeepLatest(c.t, FullState(10.0f, b));
    state.KeepLatest(c.t, FullState(c.afterTime, a, 10));
    VehicleMessage out;
    state.Interpolate(c.t, out, 0.0f);
    const Pose& expected = c.expectBefore ? b : a;
    ExpectNear(VSM::GetPosition(out), expected.position, 1e-5f);
    ExpectNear(OrientationOf(out), AnglesMatrix(expected.angles), 1e-5f);
    EXPECT_EQ(out.Type(), c.expectBefore ? 9 : 10);
  }
}

// Halfway between the records, -1 and 1 give 0, 0 and 1 give 0.5, and 500 and 700 give 600, each
// within its packing tolerance. The earlier record carries session 9, so the 10 in the result
// cannot have come from it.
TEST_F(CarStateTest, InterpolateBlendsControlsAndKeepsTheHeader) {
  VehicleMessage b = FullState(5.0f, {{0, 0, 0}, {}, {20, 0, 0}, {}, {}});
  VehicleMessage a = FullState(5.1f, {{2, 0, 0}, {}, {20, 0, 0}, {}, {}});
  std::uint32_t wordB = 0, wordA = 0;
  VSM::SetSignedUnitValue(wordB, -1.0f);
  VSM::SetSignedUnitValue(wordA, 1.0f);
  VSM::SetUnitValue(wordB, 0.0f);
  VSM::SetUnitValue(wordA, 1.0f);
  VSM::SetCoarseValue(wordB, 500.0f);
  VSM::SetCoarseValue(wordA, 700.0f);
  b.WriteU32(VSM::kDriverWord, wordB);
  a.WriteU32(VSM::kDriverWord, wordA);
  b.SetSessionType(9);
  CarState state;
  state.KeepLatest(5.05f, b);
  state.KeepLatest(5.05f, a);
  VehicleMessage out;
  state.Interpolate(5.05f, out, 0.0f);
  const std::uint32_t word = out.ReadU32(VSM::kDriverWord);
  EXPECT_NEAR(VSM::GetSignedUnitValue(word), 0.0f, 1.0f / 63);
  EXPECT_NEAR(VSM::GetUnitValue(word), 0.5f, 1.0f / 31);
  EXPECT_NEAR(VSM::GetCoarseValue(word), 600.0f, 0.2f);
  EXPECT_EQ(out.SessionType(), game.sessionType);
  EXPECT_EQ(out.Length(), VSM::kFullLength);
  EXPECT_NEAR(out.time, 5.05f, 1e-6f);
  ExpectNear(VSM::GetPosition(out), {1, 0, 0}, 1e-4f);

  // Different gears: the engine speed is the nearer record's.
  a.SetType(10);
  // At 5.02 s the earlier record is the nearer one, 0.02 s away against 0.08 s. The result
  // therefore has its 500 and not the blend of 540, while the type still comes from the later
  // record.
  state.Reset();
  state.KeepLatest(5.02f, b);
  state.KeepLatest(5.02f, a);
  state.Interpolate(5.02f, out, 0.0f);
  EXPECT_EQ(VSM::GetCoarseValue(out.ReadU32(VSM::kDriverWord)), VSM::GetCoarseValue(wordB));
  EXPECT_EQ(out.Type(), 10);
}

TEST_F(CarStateTest, InterpolateWithOneRecordGivesThatRecord) {
  const Pose pose{{5, 2, 5}, {0, 1, 0}, {3, 0, 0}, {}, {}};
  struct Case {
    const char* name;
    bool asBefore;
  };
  for (const Case& c : {Case{"only a later record", false}, Case{"only an earlier record", true}}) {
    SCOPED_TRACE(c.name);
    CarState state;
    // The time given here decides the side: for 20 s the record at 10 s is an earlier one, for 0 s
    // a later one. Interpolate is then asked for 12 s in both cases and must give the record's
    // position unmoved.
    state.KeepLatest(c.asBefore ? 20.0f : 0.0f, FullState(10.0f, pose));
    VehicleMessage out;
    state.Interpolate(12.0f, out, 0.0f);
    ExpectNear(VSM::GetPosition(out), pose.position, 1e-6f);
    EXPECT_EQ(out.SlotId(), TestWorld::kSlot);
    EXPECT_EQ(out.Length(), VSM::kFullLength);
  }
  // Nothing at all: an empty record at the time asked, never a NaN.
  CarState empty;
  // A length of 0 is how a caller can tell that there was no record to work from.
  VehicleMessage out;
  empty.Interpolate(3.0f, out, 0.0f);
  EXPECT_EQ(out.time, 3.0f);
  EXPECT_EQ(out.Length(), 0);
}

TEST_F(CarStateTest, KeepLatestSortsRecordsAroundTheTime) {
  CarState state;
  const float t = 10.0f;
  // Of these, 9.5 replaces 9.0 and 10.5 replaces 11.0, while 9.2 and 12.0 are farther from 10 than
  // what is already held and are dropped. The order of arrival does not matter.
  for (float time : {9.0f, 9.5f, 11.0f, 10.5f, 9.2f, 12.0f}) state.KeepLatest(t, FullState(time, {}));
  EXPECT_EQ(state.before.time, 9.5f);
  EXPECT_EQ(state.after.time, 10.5f);
  // A record exactly at the time asked belongs to the earlier side and leaves the later one
  // untouched.
  state.KeepLatest(t, FullState(10.0f, {}));
  EXPECT_EQ(state.before.time, 10.0f);
  EXPECT_EQ(state.after.time, 10.5f);
}

TEST_F(CarStateTest, MotionRecordsBlendPoseAndTurn) {
  // A body turning about the vertical at 1 rad/s, recorded 0.5 s apart.
  const auto motion = [](float time, float heading, const Vector3& position) {
    VehicleMessage m;
    m.time = time;
    m.header = VehicleMessage::MakeHeader(0, 1, 2, VSM::kMotionLength, 255, 10);
    m.WriteU16(VSM::kMotionId, 77);
    VSM::SetPackedPosition(m, VSM::kMotionPosition, VSM::PackWorldPosition(position));
    Quaternion q;
    Quaternion::FromEuler({0, heading, 0}, q);
    m.WriteU32(VSM::kMotionOrientation, VSM::PackOrientation(q));
    m.WriteU32(VSM::kMotionVelocity, VSM::PackVelocity({4, 0, 0}));
    const auto w = PackVector128({0, 1, 0});
    // The three components are 16-bit values lying side by side, hence the step of two bytes.
    for (std::size_t i = 0; i < 3; ++i) m.WriteI16(VSM::kMotionAngularVelocity + 2 * i, w[i]);
    return m;
  };
  CarState state;
  state.KeepLatest(2.25f, motion(2.0f, 0.0f, {0, 0, 0}));
  state.KeepLatest(2.25f, motion(2.5f, 0.5f, {2, 0, 0}));
  VehicleMessage out;
  // Halfway through the half second, the position is 1 m of the 2 m and the heading 0.25 rad of
  // the 0.5. The tolerances leave room for the packed position and orientation.
  state.Interpolate(2.25f, out, 0.0f);
  EXPECT_EQ(out.ReadU16(VSM::kMotionId), 77);
  EXPECT_EQ(out.Delivery(), 1);
  ExpectNear(VSM::UnpackWorldPosition(VSM::GetPackedPosition(out, VSM::kMotionPosition)), {1, 0, 0}, 1.0f / 64);
  Vector3 angles;
  VSM::UnpackOrientation(out.ReadU32(VSM::kMotionOrientation)).ToEuler(angles);
  EXPECT_NEAR(angles.y, 0.25f, 0.005f);
  // Past the later record the position stops, the turn goes on.
  state.Interpolate(3.0f, out, 0.0f);
  ExpectNear(VSM::UnpackWorldPosition(VSM::GetPackedPosition(out, VSM::kMotionPosition)), {2, 0, 0}, 1.0f / 64);
  VSM::UnpackOrientation(out.ReadU32(VSM::kMotionOrientation)).ToEuler(angles);
  EXPECT_NEAR(angles.y, 1.0f, 0.005f);
}

TEST_F(CarStateTest, CorrectWithoutPathPredictionIsKinematics) {
  multiplayerOptions.pathPrediction.value = 0.0f;
  const Pose pose{{40, 1, -8}, {0.05f, 0.7f, -0.02f}, {12, 0.5f, -20}, {0.25f, -0.5f, 0.125f}, {3, 0, -4}};
  const VehicleMessage record = FullState(50.0f, pose);
  // The record's own (packed) values.
  const Vector3 v = VSM::UnpackLinearVelocity(record);
  const Vector3 a = VSM::UnpackHorizontalVector(record);
  const Vector3 w = VSM::UnpackAngularVelocity(record);
  struct Case {
    const char* name;
    float dt;
    bool gravity;
    float s1, s2, s3;  // the smoothed times
  };
  // A smoothed time is dt - dt² / k, with k = 0.8 for acceleration, 0.2 for turning about x and z,
  // and 1.5 for turning about y. It stops growing at k / 4, reached when dt is k / 2: for a full
  // second the three are 0.2, 0.05 and 0.375. Negative times mirror this, so half a second back
  // gives -0.2, -0.05 and about -0.333.
  const Case cases[] = {
      {"a twentieth of a second", 0.05f, true, 0.05f - 0.0025f / 0.8f, 0.05f - 0.0025f / 0.2f, 0.05f - 0.0025f / 1.5f},
      {"a second, no gravity", 1.0f, false, 0.2f, 0.05f, 0.375f},
      {"half a second back", -0.5f, true, -0.2f, -0.05f, -0.5f + 0.25f / 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleMessage out;
    CarState::Correct(50.0f + c.dt, record, out, c.gravity, 0.0f);
    const Vector3 g{0, c.gravity ? -9.81f : 0.0f, 0};
    // The velocity acts over the whole dt and only the acceleration is smoothed. Gravity enters
    // the position but not the velocity expected below.
    ExpectNear(VSM::GetPosition(out), pose.position + c.dt * (v + (c.s1 / 2) * (a + g)), 1e-4f);
    ExpectNear(VSM::UnpackLinearVelocity(out), v + c.s1 * a, 1.0f / 40);
    Matrix3 turned = AnglesMatrix(pose.angles);
    turned.RotateLocal({w.x * c.s2, w.y * c.s3, w.z * c.s2});
    ExpectNear(OrientationOf(out), turned, 1e-5f);
    EXPECT_EQ(out.time, 50.0f + c.dt);
    EXPECT_EQ(out.header, record.header);
  }
}

TEST_F(CarStateTest, CorrectFollowsThePathAndStopsAtItsLimit) {
  // The waypoint circle has the same radius and speed, so the path describes this car's true
  // motion.
  const Pose pose = OnCircle(0.0f, 100.0f, 30.0f);
  const VehicleMessage record = FullState(20.0f, pose);
  const Pose truth = OnCircle(1.0f, 100.0f, 30.0f);

  VehicleMessage kinematic, followed;
  multiplayerOptions.pathPrediction.value = 0.0f;
  CarState::Correct(21.0f, record, kinematic, false, 0.0f);
  multiplayerOptions.pathPrediction.value = 1.0f;
  CarState::Correct(21.0f, record, followed, false, 0.0f);
  // Kinematics fades the acceleration out: after one second it has drawn the car inwards by 0.1 *
  // 9 = 0.9 m, where the circle asks for about 4.5 m, and so misses by roughly 3.6 m. Following
  // the path must at least halve that.
  const float kinematicMiss = (VSM::GetPosition(kinematic) - truth.position).Length();
  const float followedMiss = (VSM::GetPosition(followed) - truth.position).Length();
  EXPECT_LT(followedMiss, kinematicMiss / 2) << kinematicMiss;
  EXPECT_LT(followedMiss, 1.0f);

  // At the record's own time: its pose and its angular velocity.
  VehicleMessage now;
  CarState::Correct(20.0f, record, now, true, 0.0f);
  ExpectNear(VSM::GetPosition(now), pose.position, 1e-5f);
  ExpectNear(OrientationOf(now), AnglesMatrix(pose.angles), 1e-5f);
  EXPECT_EQ(VSM::UnpackAngularVelocity(now), VSM::UnpackAngularVelocity(record));

  // Beyond the limit ("Extrapolation Time" + 1 s) it predicts up to the limit
  // and the car stops moving.
  multiplayerOptions.extrapolationTime.value = 0.5f;
  // The limit is 0.5 + 1 = 1.5 s, so a record from 20 s reaches it at 21.5 s. A prediction for 30
  // s must give the same position, but with both velocities zero.
  VehicleMessage atLimit, beyond;
  CarState::Correct(21.5f, record, atLimit, true, 0.0f);
  CarState::Correct(30.0f, record, beyond, true, 0.0f);
  EXPECT_EQ(VSM::GetPosition(beyond), VSM::GetPosition(atLimit));
  EXPECT_EQ(VSM::UnpackLinearVelocity(beyond), Vector3{});
  EXPECT_EQ(VSM::UnpackAngularVelocity(beyond), Vector3{});
  EXPECT_NE(VSM::UnpackLinearVelocity(atLimit), Vector3{});
  // A given limit takes the place of the option.
  CarState::Correct(30.0f, record, beyond, true, 10.0f);
  // The record is 10 s old, far past the option's 1.5 s but not past the limit of 10 s given here,
  // so the car still moves.
  EXPECT_NE(VSM::UnpackLinearVelocity(beyond), Vector3{});
}

// With ground at 2 m and a clearance of 0.3 m, the lowest height allowed is 2.3 m. The car stands
// at x = 100, on the centre of the path, so the track edges play no part.
TEST_F(CarStateTest, ClampLiftsButNeverLowers) {
  world.slot.vehicleTime = 1.0f;
  world.groundHeight = 2.0f;
  struct Case {
    const char* name;
    float y;
    float expected;
  };
  const Case cases[] = {
      {"below the ground", 1.0f, 2.3f},
      {"just under the clearance", 2.2f, 2.3f},
      {"above the ground", 5.0f, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleMessage record = FullState(1.0f, {{100, c.y, 0}, {}, {0, 0, 30}, {}, {}});
    ClampCarStateToGround(record, 0.3f);
    EXPECT_FLOAT_EQ(VSM::GetPosition(record).y, c.expected);
  }
  // The ground ahead and behind: a dip under the car alone does not pull it
  // down, and a car without a position is left alone.
  VehicleMessage nowhere = FullState(1.0f, {{1e18f, -50, 0}, {}, {}, {}, {}});
  ClampCarStateToGround(nowhere, 0.3f);
  EXPECT_EQ(VSM::GetPosition(nowhere).y, -50.0f);
}

// The path has a radius of 100 m and 6 m of width to each side, so radii are held between 94 and
// 106. This applies only to control kind 2 without the slot's flag, and to a record close to the
// slot's vehicle time. The ground at -10 m keeps lifting out of the result.
TEST_F(CarStateTest, ClampHoldsRemoteCarsInsideTheEdges) {
  world.slot.vehicleTime = 1.0f;
  world.groundHeight = -10.0f;
  struct Case {
    const char* name;
    int controlKind;
    bool freeOfEdges;
    float recordTime;
    float radius;
    float expectedRadius;
  };
  const Case cases[] = {
      {"remote, 4 m outside the edge", 2, false, 1.0f, 110.0f, 106.0f},
      {"remote, 3 m inside the inner edge", 2, false, 1.0f, 91.0f, 94.0f},
      {"remote, on the track", 2, false, 1.0f, 103.0f, 103.0f},
      {"remote with its slot flag", 2, true, 1.0f, 110.0f, 110.0f},
      {"a computer car", 1, false, 1.0f, 110.0f, 110.0f},
      {"a record far from the slot's time", 2, false, 2.0f, 110.0f, 110.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.slot.controlKind = c.controlKind;
    world.slot.freeOfEdges = c.freeOfEdges;
    VehicleMessage record = FullState(c.recordTime, {{c.radius, 0, 0}, {}, {}, {}, {}});
    ClampCarStateToGround(record, 0.0f);
    ExpectNear(VSM::GetPosition(record), {c.expectedRadius, 0, 0}, 1e-4f);
  }
}

// At x = 105 there is no ground under the car, yet it is within the edge at 106, so its x is not
// moved. The height is taken at the nearest waypoint instead: 1 + 0.25 = 1.25 m.
TEST_F(CarStateTest, ClampOffTheTerrainUsesTheGroundAtThePath) {
  world.slot.vehicleTime = 1.0f;
  world.groundHeight = 1.0f;
  world.groundEndX = 101.0f;  // ground up to x = 101 m; the waypoint lies at x = 100
  VehicleMessage record = FullState(1.0f, {{105, -3, 0}, {}, {}, {}, {}});
  ClampCarStateToGround(record, 0.25f);
  EXPECT_FLOAT_EQ(VSM::GetPosition(record).y, 1.25f);
  // A computer car is not lifted off the terrain.
  world.slot.controlKind = 1;
  record = FullState(1.0f, {{105, -3, 0}, {}, {}, {}, {}});
  ClampCarStateToGround(record, 0.25f);
  EXPECT_FLOAT_EQ(VSM::GetPosition(record).y, -3.0f);
}

// The cases share one state and depend on their order. A record 1 s older is refused, one 6 s
// older is taken as a clock that was set back, and 11 s is then newer than that 4 s. A change of
// session accepts 10.5 s although 11 s came before, after which 10.4 s is stale again. A refused
// record leaves the state's last time alone.
TEST_F(CarStateTest, DecodeIgnoresStaleRecordsOfTheSameSession) {
  CarState state;
  EXPECT_TRUE(state.Decode(FullState(10.0f, {{1, 0, 0}, {}, {}, {}, {}})));
  EXPECT_EQ(state.lastCounter, 10);
  EXPECT_EQ(world.groundHeightUpdates.size(), 1u);
  struct Case {
    const char* name;
    float time;
    int session;
    bool accepted;
  };
  const Case cases[] = {
      {"the same record again", 10.0f, 10, false},
      {"an older one", 9.0f, 10, false},
      {"much older (the clock went back)", 4.0f, 10, true},
      {"newer", 11.0f, 10, true},
      {"older after the session changed", 10.5f, 11, true},
      {"older again in the new session", 10.4f, 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(state.Decode(FullState(c.time, {{c.time, 0, 0}, {}, {}, {}, {}}, 9, c.session)), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(state.after.time, c.time);
    }
  }
  EXPECT_EQ(state.lastTime, 10.5f);
}

// The first compact record has nothing to build on and is expanded from scratch; the second is
// expanded over the state already held.
TEST_F(CarStateTest, DecodeExpandsCompactRecordsAndRefusesBrokenOnes) {
  CarState state;
  VehicleMessage compact;
  compact.time = 3.0f;
  compact.header = VehicleMessage::MakeHeader(0, 0, 32, 14, TestWorld::kSlot, 10);
  compact.WriteFloat(0, 7.0f);
  EXPECT_TRUE(state.Decode(compact));
  compact.time = 3.1f;
  compact.WriteFloat(0, 8.0f);
  EXPECT_TRUE(state.Decode(compact));
  EXPECT_EQ(world.expandedFromScratch, (std::vector<bool>{true, false}));
  EXPECT_EQ(VSM::GetPosition(state.after).x, 8.0f);
  EXPECT_EQ(world.groundHeightUpdates.back(), (Vector3{8, 0, 0}));

  // A position that is not a number, an infinite time and a full state of the wrong length are
  // each refused, and the last accepted record, at 3.1 s, remains.
  VehicleMessage broken = FullState(4.0f, {{std::nanf(""), 0, 0}, {}, {}, {}, {}});
  EXPECT_FALSE(state.Decode(broken));
  broken = FullState(std::numeric_limits<float>::infinity(), {});
  EXPECT_FALSE(state.Decode(broken));
  broken = FullState(5.0f, {});
  broken.SetLength(38);  // a full state that was never expanded
  EXPECT_FALSE(state.Decode(broken));
  EXPECT_EQ(state.after.time, 3.1f);
}

// Two values and two slopes determine a cubic completely, so the curve must reproduce this one
// throughout the interval, not just at its ends. Starting at 7 shows that only the time since the
// start matters, and the doubled y shows that the axes are independent.
TEST(CarStateMathTest, HermitePointFitsACubic) {
  // x(s) = 2 s^3 - s^2 + 3 s + 1 per axis (scaled), over h = 0.4 from t0 = 7.
  const auto x = [](double s) { return 2 * s * s * s - s * s + 3 * s + 1; };
  const auto dx = [](double s) { return 6 * s * s - 2 * s + 3; };
  const float h = 0.4f;
  for (float s : {0.0f, 0.1f, 0.25f, 0.4f}) {
    Vector3 out;
    HermitePoint({static_cast<float>(x(0)), 2 * static_cast<float>(x(0)), 0},
                 {static_cast<float>(dx(0)), 2 * static_cast<float>(dx(0)), 0},
                 {static_cast<float>(x(h)), 2 * static_cast<float>(x(h)), 0},
                 {static_cast<float>(dx(h)), 2 * static_cast<float>(dx(h)), 0}, 7.0f, 7.0f + h, 7.0f + s, out);
    EXPECT_NEAR(out.x, x(s), 1e-4) << s;
    EXPECT_NEAR(out.y, 2 * x(s), 2e-4) << s;
    EXPECT_NEAR(out.z, 0.0f, 1e-6) << s;
  }
  // No interval: the first point.
  Vector3 out;
  // Start and end times are equal, so a division by the interval would give no usable number; the
  // first point is returned whatever the time asked.
  HermitePoint({1, 2, 3}, {9, 9, 9}, {4, 5, 6}, {0, 0, 0}, 2.0f, 2.0f, 2.5f, out);
  EXPECT_EQ(out, (Vector3{1, 2, 3}));
}

TEST(CarStateMathTest, PathTangentWalksToTheSegmentAndStopsAtChainEnds) {
  // A straight chain along x: waypoints every 10 m, speeds 10, 20, 30, 40, the
  // ends linked to themselves.
  std::vector<PathWaypoint> chain(4);
  for (int i = 0; i < 4; ++i) {
    PathWaypoint& w = chain[static_cast<std::size_t>(i)];
    w.start = w.position = {10.0f * static_cast<float>(i), 0, 0};
    w.direction = {1, 0, 0};
    w.length = 10.0f;
    w.speed = 10.0f * static_cast<float>(i + 1);
    w.vector = {0, 1, static_cast<float>(i)};
    // The limits at 0 and 3 link each end to itself, which is the sign that the chain ends there
    // and the walk has to stop.
    w.previous = &chain[static_cast<std::size_t>(std::max(0, i - 1))];
    w.next = &chain[static_cast<std::size_t>(std::min(3, i + 1))];
  }
  struct Case {
    const char* name;
    int from;
    float x;
    float speed;
    float vectorZ;
  };
  const Case cases[] = {
      {"a quarter along the second segment", 0, 12.5f, 22.5f, 1.25f},
      {"walking back", 3, 5.0f, 15.0f, 0.5f},
      {"before the first waypoint", 2, -50.0f, 10.0f, 0.0f},
      // The last waypoint has no later one to aim at: the velocity fades out.
      {"past the end of the chain", 0, 500.0f, 0.0f, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 velocity, vector;
    PathTangentAt(chain[static_cast<std::size_t>(c.from)], {c.x, 0, 0}, velocity, vector);
    ExpectNear(velocity, {c.speed, 0, 0}, 1e-4f);
    ExpectNear(vector, {0, 1, c.vectorZ}, 1e-4f);
  }
}

}  // namespace
