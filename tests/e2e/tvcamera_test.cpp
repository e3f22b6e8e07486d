// The real program drawing a quick race of six computer cars on SDL's
// offscreen driver (Mesa's llvmpipe) with no view placed by the script: the
// TV camera watches the leader from the trackside spots. Screenshots at
// fixed frames show the road under the watched car, the sky above, the same
// pixels on a second run, and match the reference pictures; the sky box
// follows the camera from spot to spot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "camerashots.h"
#include "trackmodel.h"

namespace {

// Frames (a tenth of a second each) before each screenshot: the grid, the
// start, the first corners.
constexpr int kShotFrames[] = {30, 150, 300};

// The centre-line point nearest to the car, from the circuit's description.
Vector3 CentreLineUnder(const TrackModel& model, const Vector3& car) {
  double best = std::numeric_limits<double>::max();
  Vector3 point;
  for (const TrackSample& sample : model.Samples()) {
    const double d = std::hypot(sample.centre.x - car.x, sample.centre.z - car.z);
    if (d < best) {
      best = d;
      point = {static_cast<float>(sample.centre.x), static_cast<float>(sample.centre.y),
               static_cast<float>(sample.centre.z)};
    }
  }
  return point;
}

// The sky box's place and the camera it was placed for, as last traced
// before the trace's offset.
struct SkyPlace {
  Vector3 box;
  Vector3 camera;
};
bool SkyBefore(const std::string& trace, std::size_t before, SkyPlace& place) {
  const std::size_t at = trace.rfind("Sky box at ", before);
  return at != std::string::npos &&
         std::sscanf(trace.c_str() + at, "Sky box at %f %f %f for the camera at %f %f %f", &place.box.x, &place.box.y,
                     &place.box.z, &place.camera.x, &place.camera.y, &place.camera.z) == 6;
}

std::string ShotScript() {
  std::string frames;
  int done = 0;
  for (int frame : kShotFrames) {
    frames += "run " + std::to_string(frame - done) + "\n" + PressKey(kScreenshotKey);
    done = frame + 1;
  }
  return frames;
}

TEST(TvCameraTest, TheTvCameraShowsTheWatchedCarOnTheRoadUnderTheSkyTheSameEachRun) {
  QuickRaceInstallation first(ShotRaceProfile(false));
  PrepareShots(first);
  std::vector<Picture> pictures;
  const std::string trace = RunShots(first, ShotScript(), pictures);
  if (trace.find("No OpenGL device") != std::string::npos) GTEST_SKIP() << "no OpenGL 4.5 core here";
  EXPECT_EQ(trace.find("MAINVIEW placed"), std::string::npos) << "the script placed no view";
  const std::vector<Shot> shots = TracedShots(trace);
  ASSERT_EQ(pictures.size(), std::size(kShotFrames)) << trace;
  ASSERT_EQ(shots.size(), pictures.size()) << trace;

  TrackDescription description;
  TrackModel model;
  std::string error;
  ASSERT_TRUE(ReadTrackDescription(VELORA_TRACK_DESCRIPTIONS "KestrelRidge.trk", description, error)) << error;
  ASSERT_TRUE(model.Build(description, error)) << error;

  for (std::size_t n = 0; n < pictures.size(); ++n) {
    SCOPED_TRACE("shot " + std::to_string(n + 1));
    const Picture& picture = pictures[n];
    ASSERT_EQ(picture.width, kShotWidth);
    ASSERT_EQ(picture.height, kShotHeight);
    EXPECT_GE(shots[n].slot, 0);
    // The watched car now covers the centre line under it: the road shows
    // around it.
    std::int32_t x = 0, y = 0;
    Project(shots[n], CentreLineUnder(model, shots[n].car), x, y);
    bool roadAround = false;
    for (int dy = -24; dy <= 24 && !roadAround; dy += 4)
      for (int dx = -48; dx <= 48 && !roadAround; dx += 4) roadAround = Greyish(Pixel(picture, x + dx, y + dy));
    EXPECT_TRUE(roadAround) << "no asphalt around " << x << ", " << y;
    // The sky above, from every spot.
    for (int column : {kShotWidth / 8, kShotWidth / 2, kShotWidth * 7 / 8})
      EXPECT_TRUE(Skyish(Pixel(picture, column, 2))) << std::hex << Pixel(picture, column, 2) << std::dec << " column " << column;
    const std::string reference = std::string(VELORA_TEST_DATA) + "/tvcamera_shot" + std::to_string(n + 1) + ".png";
    EXPECT_TRUE(MatchesReference(picture, reference, 8, 0.01));
  }

  // The sky box stood over each shot's eye: from one spot to the next it
  // moved by the profile's "Skybox Positioning" (1 by default) times the
  // camera's move across the ground, and kept its height.
  constexpr float kSkyboxPositioning = 1.0f;
  std::vector<SkyPlace> skies;
  for (std::size_t at = trace.find("Camera shot: "); at != std::string::npos; at = trace.find("Camera shot: ", at + 1)) {
    SkyPlace place;
    ASSERT_TRUE(SkyBefore(trace, at, place)) << "no sky box traced before the shot";
    skies.push_back(place);
  }
  ASSERT_EQ(skies.size(), shots.size());
  for (std::size_t n = 0; n < skies.size(); ++n) {
    SCOPED_TRACE("sky of shot " + std::to_string(n + 1));
    EXPECT_NEAR(skies[n].camera.x, shots[n].eye.x, 0.05f);
    EXPECT_NEAR(skies[n].camera.z, shots[n].eye.z, 0.05f);
    if (n == 0) continue;
    const Vector3 moved{shots[n].eye.x - shots[n - 1].eye.x, 0.0f, shots[n].eye.z - shots[n - 1].eye.z};
    EXPECT_GT(std::hypot(moved.x, moved.z), 100.0f) << "the shots come from different spots";
    EXPECT_NEAR(skies[n].box.x - skies[n - 1].box.x, kSkyboxPositioning * moved.x, 0.05f);
    EXPECT_NEAR(skies[n].box.z - skies[n - 1].box.z, kSkyboxPositioning * moved.z, 0.05f);
    EXPECT_FLOAT_EQ(skies[n].box.y, skies[n - 1].box.y);
  }

  QuickRaceInstallation second(ShotRaceProfile(false));
  PrepareShots(second);
  std::vector<Picture> again;
  RunShots(second, ShotScript(), again);
  ASSERT_EQ(again.size(), pictures.size());
  for (std::size_t n = 0; n < pictures.size(); ++n) EXPECT_TRUE(PicturesMatch(again[n], pictures[n], 0, 0.0)) << n;
}

}  // namespace
