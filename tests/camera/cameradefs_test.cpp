// The camera definitions: zooming with distance, movement paths, the onboard
// camera's smoothing and adjustments, shaking, the state blob, copies and
// the camera's own sound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/services/audio.h"
#include "camera/definitions/camerapath.h"
#include "camera/definitions/localcam.h"
#include "camera/definitions/staticcam.h"
#include "camera/definitions/trackingcam.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "testtrace.h"

namespace {

constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Only the position is given; the other fields start at zero. SetPoints works out the distances
// along the path, as the check of distance 3.0 on the fourth point shows.
std::vector<ControlPoint> Points(std::initializer_list<Vector3> list) {
  std::vector<ControlPoint> points;
  for (const Vector3& p : list) points.push_back({p, {}, 0.0f});
  return points;
}

TEST(TrackingCamTest, ZoomsWithDistanceFromItsBaseFieldOfView) {
  struct Case {
    float distance;
    float factor;
  };
  // The factor is 35 / distance held between 0.1 and 1: at 70 it is 0.5, which makes 60 by 40
  // degrees into 30 by 20. At 10 it would be 3.5 and at 2000 about 0.018, so both are clamped.
  const Case cases[] = {{10.0f, 1.0f}, {35.0f, 1.0f}, {70.0f, 0.5f}, {350.0f, 0.1f}, {2000.0f, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    TrackingCam camera;
    camera.flags1 = CameraDef::kZoomWithDistance;
    camera.baseFov[0] = 60.0f;
    camera.baseFov[1] = 40.0f;
    // Cameras store their position negated. The car is placed at the same x, so the distance
    // between the two is exactly c.distance.
    camera.position = {5.0f, 0.0f, 0.0f};  // stands at x = -5
    camera.Update({-5.0f, 0.0f, -c.distance}, {}, {}, 0.02f, 0.02f);
    EXPECT_NEAR(camera.fov[0], 60.0f * c.factor, kTolerance);
    EXPECT_NEAR(camera.fov[1], 40.0f * c.factor, kTolerance);
  }
}

TEST(TrackingCamTest, AimsAtTheCarAndStartsFromTheAimAfterActivation) {
  TrackingCam camera;
  camera.trackingRate = 0.5f;
  camera.baseOrientation = {0.3f, 0.3f, 0.3f};
  // Without the jump that follows activation, a rate of 0.5 over 0.02 seconds would leave the
  // camera near its base orientation, far from the aim checked below.
  camera.Activate();
  // The car straight ahead along -z, level with the camera.
  camera.Update({0.0f, 0.0f, -20.0f}, {}, {}, 0.02f, 0.02f);
  // Looking along -z is a yaw of half a turn (pi minus the heading).
  EXPECT_NEAR(camera.orientation.x, 0.0f, kTolerance);
  // Half a turn can come out as pi or -pi, which is the same direction; the remainder brings the
  // difference of either to 0.
  EXPECT_NEAR(std::remainder(camera.orientation.y - std::numbers::pi_v<float>, 2.0f * std::numbers::pi_v<float>),
              0.0f, kTolerance);
  // Straight above: pitch a quarter turn.
  TrackingCam above;
  // The car has no horizontal distance here, so only the pitch has a definite value and the yaw is
  // left unchecked.
  above.Update({0.0f, 10.0f, 0.0f}, {}, {}, 0.02f, 0.02f);
  EXPECT_NEAR(above.orientation.x, 0.5f * std::numbers::pi_v<float>, kTolerance);
}

// The outer points only shape the curve. The parameter's range is the first chord, |p1 - p0| = 4,
// although the stretch travelled from p1 to p2 is 6 long, so a distance of 4 already reaches x =
// 10.
TEST(CameraPathTest, FourPointsRunFromTheSecondToTheThirdOverTheFirstChord) {
  CameraPath path;
  const Vector3 p0{0, 0, 0}, p1{4, 0, 0}, p2{10, 0, 0}, p3{14, 0, 0};
  ASSERT_EQ(path.SetPoints(Points({p0, p1, p2, p3})), 0);
  EXPECT_FLOAT_EQ(path.length, 4.0f);
  ExpectNear(*path.PointAt(0.0f), p1);
  ExpectNear(*path.PointAt(4.0f), p2);
  const Vector3 middle = *path.PointAt(2.0f);
  EXPECT_GT(middle.x, p1.x);
  EXPECT_LT(middle.x, p2.x);
  EXPECT_FLOAT_EQ(path.lastParameter, 2.0f);
  // Still 1 after three calls of PointAt: it is a flag, not a count.
  EXPECT_EQ(path.evaluated, 1);
}

TEST(CameraPathTest, DistancesOutsideThePathGiveItsEnds) {
  CameraPath path;
  const auto points = Points({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 3, 0}, {5, 3, 1}, {6, 0, 0}});
  ASSERT_EQ(path.SetPoints(points), 0);
  struct Case {
    float s;
    Vector3 expected;
    float parameter;
  };
  // The ends are the second and the second-last control point, not the outermost ones. Besides the
  // place, lastParameter must hold the clamped value and not the distance asked for, or a camera
  // going on from it would start outside the path.
  const Case cases[] = {{-5.0f, points[1].point, 0.0f}, {1e9f, points[4].point, path.length}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    ExpectNear(*path.PointAt(c.s), c.expected);
    EXPECT_FLOAT_EQ(path.lastParameter, c.parameter);
  }
}

// Equal neighbours make a chord of length 0, and dividing by it would give values that are not
// finite. The cases put them at the start, three in a row in the middle, and everywhere.
TEST(CameraPathTest, PointsInOnePlaceNeverDivideByZero) {
  const std::vector<ControlPoint> cases[] = {
      Points({{1, 1, 1}, {1, 1, 1}, {4, 1, 1}, {8, 1, 1}, {9, 1, 1}}),
      Points({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {6, 0, 0}, {7, 0, 0}}),
      Points({{3, 3, 3}, {3, 3, 3}, {3, 3, 3}, {3, 3, 3}}),
  };
  for (const auto& points : cases) {
    CameraPath path;
    ASSERT_EQ(path.SetPoints(points), 0);
    // Runs one unit past both ends, so clamping is tried as well. A step of 0.25 is exact in
    // binary and adds no drift.
    for (float s = -1.0f; s <= path.length + 1.0f; s += 0.25f) {
      const Vector3* p = path.PointAt(s);
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z)) << s;
    }
  }
}

TEST(CameraPathTest, FewerThanFourPointsAreRefusedAndEmptyPathsGiveNothing) {
  CameraPath path;
  EXPECT_EQ(path.PointAt(0.0f), nullptr);
  // A refused list leaves the path empty and usable: the next SetPoints with four points succeeds
  // on the same object.
  EXPECT_EQ(path.SetPoints(Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})), 1);
  EXPECT_EQ(path.Count(), 0);
  EXPECT_EQ(path.GetControlPoint(0), nullptr);
  ASSERT_EQ(path.SetPoints(Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}})), 0);
  EXPECT_EQ(path.GetControlPoint(4), nullptr);
  EXPECT_EQ(path.GetControlPoint(-1), nullptr);
  ASSERT_NE(path.GetControlPoint(3), nullptr);
  EXPECT_FLOAT_EQ(path.GetControlPoint(3)->distance, 3.0f);
}

TEST(TrackingCamTest, TravelsItsPathAtItsMovementRate) {
  TrackingCam camera;
  // The first and last points are doubled because a path runs only from its second to its
  // second-last point. This way the camera covers the whole line from 0 to 30.
  ASSERT_EQ(camera.path.SetPoints(Points({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {30, 0, 0}})),
            0);
  camera.movementRate = 5.0f;
  camera.Activate();
  // One second at a rate of 5 moves the parameter from 0 to 5. Activation puts the camera at the
  // start of the path first.
  camera.Update({0, 0, -50}, {}, {}, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(camera.path.lastParameter, 5.0f);
  // Velocity is the negated position's change, so it points the way the camera moves.
  EXPECT_LT(camera.velocity.x, 0.0f);
}

// Activation makes the next update land exactly on its targets, whatever the
// rates; with rates of 0 the camera then keeps those angles and a roll of 0.
TEST(LocalCamTest, TheJumpAfterActivationIsExactAndZeroRatesKeepIt) {
  const Vector3 rates[] = {{0, 0, 0}, {3, 3, 3}, {360, 360, 360}};
  for (const Vector3& rate : rates) {
    SCOPED_TRACE(rate.x);
    LocalCam camera;
    camera.name = "COCKPIT";
    camera.orientationRate = rate;
    camera.Activate();
    const Vector3 first{0.1f, 0.7f, 0.05f};
    camera.Update({}, first, {}, 0.02f, 0.02f);
    // The roll is taken over only when its rate is not 0, so the first case expects 0 and not
    // 0.05. The update also clears the reset mark, which makes the jump happen once.
    ExpectNear(camera.smoothedAngles, {first.x, first.y, rate.z != 0.0f ? first.z : 0.0f});
    EXPECT_EQ(camera.reset, 0);
    // A new target and a long step. Only the zero rates are checked here, since the others are
    // free to turn towards it.
    camera.Update({}, {0.4f, -1.0f, 0.2f}, {}, 0.5f, 0.5f);
    if (rate.x == 0.0f) ExpectNear(camera.smoothedAngles, {first.x, first.y, 0.0f});
  }
}

TEST(LocalCamTest, OrbitsBehindTheAnchorAtItsRadius) {
  LocalCam camera;
  camera.name = "SWINGMAN";
  // The upper limit must be raised before SetRadius, which clamps to the limits in force when it
  // is called.
  camera.radiusLimits[1] = 10.0f;
  camera.SetRadius(6.0f);
  camera.Activate();
  camera.Update({1.0f, 2.0f, 3.0f}, {}, {0, 0, 9}, 0.02f, 0.02f);
  // Yaw 0 and pitch 0: the orbit sits on -z of the negated position.
  ExpectNear(camera.position, {-1.0f, -2.0f, -3.0f - 6.0f});
  // The camera stands at (1, 2, 9) in the world, 6 behind the anchor, and half a turn of yaw makes
  // it look along -z towards it. The velocity passes through unchanged, unlike the position, which
  // is negated.
  ExpectNear(camera.orientation, {0.0f, std::numbers::pi_v<float>, 0.0f});
  ExpectNear(camera.velocity, {0, 0, 9});
}

TEST(LocalCamTest, AdjustmentsStayWithinTheirLimits) {
  LocalCam camera;
  camera.radiusLimits[0] = 2.0f;
  camera.radiusLimits[1] = 8.0f;
  struct RadiusCase {
    float set;
    float expected;
  };
  for (const RadiusCase& c : {RadiusCase{1.0f, 2.0f}, RadiusCase{5.0f, 5.0f}, RadiusCase{20.0f, 8.0f}}) {
    camera.SetRadius(c.set);
    EXPECT_FLOAT_EQ(camera.radius, c.expected);
  }
  // Already at the upper limit of 8, so moving further out changes nothing.
  camera.AdjustRadius(true, true, 0.5f);
  EXPECT_FLOAT_EQ(camera.radius, 8.0f);
  camera.SetRadius(5.0f);
  // With both arguments false the radius shrinks by 0.4 in one second, from 5.0 to 4.6.
  camera.AdjustRadius(false, false, 1.0f);
  EXPECT_FLOAT_EQ(camera.radius, 4.6f);

  // Pitching far up stops at the upper limit, and the smoothed pitch moves as far.
  camera.orientationOffset.x = -1.0f;
  // Both pitches start equal, so moving by the same clamped amount must leave them equal. If only
  // the offset moved, the view would lag behind the adjustment.
  camera.smoothedAngles.x = -1.0f;
  camera.AdjustPitch(true, true, 10.0f);
  EXPECT_FLOAT_EQ(camera.orientationOffset.x, LocalCam::kDefaultPitchUpper);
  EXPECT_NEAR(camera.smoothedAngles.x, LocalCam::kDefaultPitchUpper, 1e-6f);
  camera.AdjustPitch(false, false, 100.0f);
  EXPECT_FLOAT_EQ(camera.orientationOffset.x, LocalCam::kDefaultPitchLower);
  camera.AdjustYaw(true, false, 1.0f);
  EXPECT_FLOAT_EQ(camera.orientationOffset.y, 0.2f);
}

TEST(StaticCamTest, TheSameSeedShakesTheSameWayAndStoppingReturnsToTheAim) {
  auto shake = [](std::uint32_t seed) {
    // The random source is shared by the whole program, so it is filled again before each run;
    // otherwise the second run would go on from where the first stopped.
    randomSource.Fill(seed, seed * 7u + 1u);
    StaticCam camera;
    camera.orientation = {0.1f, 1.0f, 0.0f};
    for (int i = 0; i < 5; ++i) camera.Shake(0.8f, 0.02f);
    return camera.orientation;
  };
  const Vector3 first = shake(11);
  // Compared exactly: the same draws through the same arithmetic give the same bits.
  EXPECT_EQ(first, shake(11));
  EXPECT_NE(first, (Vector3{0.1f, 1.0f, 0.0f}));

  StaticCam camera;
  camera.orientation = {0.1f, 1.0f, 0.0f};
  camera.Shake(1.0f, 0.1f);
  EXPECT_EQ(camera.shaking, 1);
  camera.StopShaking();
  // Also exact. The aim is put back as it was before the first shake, with no rounding left from
  // the shaking.
  EXPECT_EQ(camera.orientation, (Vector3{0.1f, 1.0f, 0.0f}));
  EXPECT_EQ(camera.shaking, 0);
}

TEST(CameraDefTest, ZoomKeepsWithinItsBounds) {
  struct Case {
    float fovH, fovV, amount, dt;
    bool taken;
  };
  const Case cases[] = {
      {60, 45, 0.9f, 0.1f, true},    // narrower
      {60, 45, -0.9f, 0.1f, true},   // wider
      {165, 45, -0.9f, 0.1f, false},  // beyond 170 across
      {60, 3.2f, 0.9f, 0.1f, false},  // down to 3 up and down
  };
  // The new angles are k times the old, with k = 1 - amount x dt. For 0.9 and 0.1 that is 0.91, so
  // 60 by 45 becomes 54.6 by 40.95. In the refused cases 165 x 1.09 = 179.85 passes 170, and 3.2 x
  // 0.91 = 2.912 falls below 3. One angle out of bounds keeps both as they were, so the shape of
  // the view is not distorted.
  for (const Case& c : cases) {
    LocalCam camera;
    camera.fov[0] = c.fovH;
    camera.fov[1] = c.fovV;
    camera.Zoom(c.amount, c.dt);
    const float k = 1.0f - c.amount * c.dt;
    EXPECT_FLOAT_EQ(camera.fov[0], c.taken ? k * c.fovH : c.fovH);
    EXPECT_FLOAT_EQ(camera.fov[1], c.taken ? k * c.fovV : c.fovV);
  }
  LocalCam camera;
  camera.fov[0] = 10.0f;
  // Goes back to the camera's own 60, not to the 10 it was given just before.
  camera.ResetZoom();
  EXPECT_FLOAT_EQ(camera.fov[0], 60.0f);
}

TEST(CameraDefTest, AViewGetsAtLeastOneDegreeTracedOnce) {
  TempFolder logs;
  {
    // The inner block ends the trace before the file is read below.
    ScopedTestTrace trace(logs.folder());
    StaticCam camera;
    camera.name = "BLIND";
    camera.fov[0] = camera.fov[1] = 0.0f;
    float h = 0.0f, v = 0.0f;
    camera.ViewFov(&h, &v);
    camera.ViewFov(&h, &v);
    EXPECT_FLOAT_EQ(h, 1.0f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    // The floor of one degree applies to the values handed out; the camera's own field of view
    // stays 0, so saving it would not change the file.
    EXPECT_FLOAT_EQ(camera.fov[0], 0.0f);
  }
  int raised = 0;
  for (const std::string& line : TraceFileMessages(logs.folder() + "Log/trace.txt")) {
    if (line.find("Camera BLIND: field of view") != std::string::npos) ++raised;
  }
  EXPECT_EQ(raised, 1);
}

TEST(CameraDefTest, StateBlobsRoundTripOnlyForOnboardCameras) {
  LocalCam camera;
  camera.positionOffset = {1, 2, 3};
  camera.orientationOffset = {4, 5, 6};
  camera.smoothedAngles = {7, 8, 9};
  camera.radius = 10;
  CameraState state;
  camera.SaveState(state);
  EXPECT_EQ(state.kind, CameraDef::kLocal);
  // Ten floats of four bytes: three vectors and the radius.
  EXPECT_EQ(state.size, 40);
  LocalCam restored;
  restored.RestoreState(state);
  EXPECT_EQ(restored.positionOffset, camera.positionOffset);
  EXPECT_EQ(restored.smoothedAngles, camera.smoothedAngles);
  EXPECT_FLOAT_EQ(restored.radius, 10.0f);

  CameraState other;
  StaticCam fixed;
  fixed.SaveState(other);
  EXPECT_EQ(other.kind, CameraDef::kStatic);
  EXPECT_EQ(other.size, 0);
  // Sets the last of the ten values in a state of size 0. Restoring must go by the kind and size
  // and leave the radius at 10.
  other.values[9] = 99.0f;
  restored.RestoreState(other);
  EXPECT_FLOAT_EQ(restored.radius, 10.0f);
}

TEST(CameraDefTest, CopiesTakeTheBaseAimAndPathButNotTheSound) {
  TrackingCam source;
  source.name = "T1";
  source.orientation = {1, 1, 1};
  source.baseOrientation = {0.5f, 0.25f, 0};
  source.trackingRate = 3.0f;
  // A made-up handle. The copy must not take it, or two cameras would hold the same sound. It is
  // set to 0 again at the end, before source is destroyed.
  source.sample = 42;
  source.velocity = {1, 2, 3};
  source.activationAreas.push_back({{1, 2, 3}, 4, 16});
  ASSERT_EQ(source.path.SetPoints(Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}})), 0);
  TrackingCam copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.name, "T1");
  // The copy starts from the base orientation (0.5, 0.25, 0), not from where the source is looking
  // at that moment.
  EXPECT_EQ(copy.orientation, source.baseOrientation);
  EXPECT_EQ(copy.baseOrientation, source.baseOrientation);
  EXPECT_FLOAT_EQ(copy.trackingRate, 3.0f);
  EXPECT_EQ(copy.path.Count(), 4);
  EXPECT_EQ(copy.activationAreas.size(), 1u);
  EXPECT_EQ(copy.sample, 0);
  EXPECT_TRUE(copy.velocity.IsZero());
  source.sample = 0;
}

// Records the sound files the cameras ask for.
class RecordingSound : public SoundService {
 public:
  const char* SoundFolder() const override { return "Sounds/"; }
  // The first handle is 1, so 0 stays free to mean that a camera has no sound.
  std::int32_t CreateInstance(const char* path, bool /*looping*/, std::int32_t /*flags*/) override {
    made.emplace_back(path);
    return static_cast<std::int32_t>(made.size());
  }
  std::vector<std::string> made;
};

TEST(CameraDefTest, ItsSoundIsLookedForInsideTheSoundFolderOnly) {
  struct Case {
    const char* name;
    bool made;
  };
  // Plain names and subfolders are accepted; a climb, a rooted path, a drive letter and an empty
  // name never reach the service.
  const Case cases[] = {{"crowd.wav", true},          {"Ambient/crowd.wav", true}, {"../../secret.wav", false},
                        {"/etc/passwd", false},        {"C:\\crowd.wav", false},    {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSound sound;
    // Makes the recorder the sound service for this turn of the loop. The camera lives in the
    // inner block so that it is destroyed while the service is still registered.
    LinkRegistration<SoundService> link(sound);
    {
      StaticCam camera;
      camera.soundName = c.name;
      camera.CreateSample();
      EXPECT_EQ(camera.sample != 0, c.made);
      // A second call must not create another instance while the camera has one, so the count
      // stays 1.
      camera.CreateSample();
      EXPECT_EQ(sound.made.size(), c.made ? 1u : 0u);
    }
  }
}

}  // namespace
