// Which trackside camera watches the car: the nearest by its activation
// areas among the cameras of the shown group bits, and the spectator's
// steps through the tracking cameras.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "camera/tracksidechoice.h"

namespace {

using Pick = TracksidePick;

const ActivationArea kStart[] = {{{0.0f, 0.0f, 0.0f}, 50.0f}};
const ActivationArea kMiddle[] = {{{500.0f, 0.0f, 0.0f}, 50.0f}};
// Two circles: the camera covers both ends of the straight.
const ActivationArea kBothEnds[] = {{{0.0f, 0.0f, 0.0f}, 10.0f}, {{1000.0f, 0.0f, 0.0f}, 100.0f}};
const ActivationArea kFarEnd[] = {{{1000.0f, 0.0f, 0.0f}, 100.0f}};

TEST(ActivationDistanceTest, SmallestOverTheAreasLessTheRadiusSquared) {
  EXPECT_FLOAT_EQ(ActivationDistance(kStart, {30.0f, 40.0f, 0.0f}), 0.0f);
  EXPECT_FLOAT_EQ(ActivationDistance(kBothEnds, {990.0f, 0.0f, 0.0f}), 100.0f - 10000.0f);
  EXPECT_FLOAT_EQ(ActivationDistance(kBothEnds, {20.0f, 0.0f, 0.0f}), 400.0f - 100.0f);
  EXPECT_EQ(ActivationDistance({}, {0.0f, 0.0f, 0.0f}), std::numeric_limits<float>::max());
}

TEST(NearestTracksideCameraTest, TheNearestCameraOfTheShownGroupsWins) {
  const std::vector<TracksideCandidate> tracking = {{1, kStart}, {2, kMiddle}, {1, kFarEnd}};
  const std::vector<TracksideCandidate> statics = {{1, kMiddle}, {3, kBothEnds}, {1, {}}};
  struct Case {
    const char* what;
    std::int32_t mask;
    float carX;
    Pick current;
    Pick expected;
  };
  const Case cases[] = {
      {"at the start, tracking first", 1, 0.0f, {}, {Pick::kTracking, 0}},
      {"static camera nearer in the middle", 1, 480.0f, {}, {Pick::kStatic, 0}},
      {"tie at the far end: the tracking camera stays", 1, 1000.0f, {}, {Pick::kTracking, 2}},
      {"group 2 in the middle", 2, 480.0f, {}, {Pick::kTracking, 1}},
      {"group 2 at the start: the static camera of groups 3", 2, 0.0f, {}, {Pick::kStatic, 1}},
      {"group 2: the static camera of groups 3 is nearer at the far end", 2, 1000.0f, {}, {Pick::kStatic, 1}},
      {"no camera of group 4: the current one stays", 4, 0.0f, {Pick::kStatic, 2}, {Pick::kStatic, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NearestTracksideCamera(tracking, statics, c.mask, {c.carX, 0.0f, 0.0f}, c.current), c.expected);
  }
}

TEST(NearestTracksideCameraTest, CamerasWithoutActivationAreasNeverSwitch) {
  const std::vector<TracksideCandidate> tracking = {{1, {}}, {1, {}}};
  const std::vector<TracksideCandidate> statics = {{15, {}}};
  const Pick current{Pick::kTracking, 1};
  for (float x : {0.0f, 250.0f, 1e6f}) {
    EXPECT_EQ(NearestTracksideCamera(tracking, statics, 1, {x, 0.0f, 0.0f}, current), current);
  }
}

TEST(NextSpectatorCameraTest, StepsThroughTheTrackingCamerasInFileOrder) {
  struct Case {
    std::int32_t trackingCount;
    Pick current;
    Pick expected;
  };
  const Case cases[] = {
      {3, {Pick::kTracking, 0}, {Pick::kTracking, 1}}, {3, {Pick::kTracking, 2}, {Pick::kTracking, 0}},
      {3, {Pick::kStatic, 1}, {Pick::kTracking, 2}},   {3, {Pick::kStatic, 2}, {Pick::kTracking, 0}},
      {3, {Pick::kStatic, 7}, {Pick::kTracking, 0}},   {3, {}, {Pick::kTracking, 0}},
      {0, {Pick::kStatic, 1}, {Pick::kStatic, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextSpectatorCamera(c.trackingCount, c.current), c.expected);
  }
}

}  // namespace

namespace {

// A spectator's presses: the first picks the nearest camera, the second and
// later ones step through the tracking cameras; without a press the camera
// stays, and with cycling off the nearest one is always taken.
TEST(ChooseTracksideCameraTest, SpectatorPressesPickTheNearestThenStep) {
  const std::vector<TracksideCandidate> tracking = {{1, kStart}, {1, kMiddle}, {1, kFarEnd}};
  const std::vector<TracksideCandidate> statics = {{1, kBothEnds}};
  const Vector3 car{490.0f, 0.0f, 0.0f};
  SpectatorCycling spectator{.on = true};
  Pick current{Pick::kTracking, 2};
  struct Step {
    bool press;
    Pick expected;
  };
  const Step steps[] = {{false, {Pick::kTracking, 2}}, {true, {Pick::kTracking, 1}}, {false, {Pick::kTracking, 1}},
                        {true, {Pick::kTracking, 2}},  {true, {Pick::kTracking, 0}}, {true, {Pick::kTracking, 1}}};
  for (const Step& step : steps) {
    if (step.press) {
      spectator.pressWaiting = true;
      ++spectator.presses;
    }
    current = ChooseTracksideCamera(tracking, statics, 1, car, current, spectator);
    EXPECT_EQ(current, step.expected) << "after " << spectator.presses << " presses";
    EXPECT_FALSE(spectator.pressWaiting);
  }
  SpectatorCycling off;
  EXPECT_EQ(ChooseTracksideCamera(tracking, statics, 1, {1000.0f, 0.0f, 0.0f}, current, off),
            (Pick{Pick::kTracking, 2}));
}

}  // namespace
