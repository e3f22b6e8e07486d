// The views other than the TV camera in the real program on SDL's offscreen
// driver: the driving-cameras control looks from the watched car's driver's
// eye and the tracking-cameras control brings the trackside cameras back; with
// the grid walkthrough on, the picture during the pre-race presentation is
// taken from the walkthrough's own camera.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "camerashots.h"

namespace {

constexpr int kDrivingCamerasKey = 0x3B;   // F1
constexpr int kTrackingCamerasKey = 0x3C;  // F2

float Level(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The eyes of the TVCAM views of the installation's generated scene (each
// block's position is the eye negated).
std::vector<Vector3> TvSpots(QuickRaceInstallation& installation) {
  std::ifstream in(installation.folder / "GameData/Locations/KestrelRidge/KestrelRidge.scn");
  std::vector<Vector3> spots;
  bool inTvView = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VIEW=", 0) == 0) inTvView = line.rfind("VIEW=TVCAM", 0) == 0;
    Vector3 p;
    if (inTvView && std::sscanf(line.c_str(), "  POS=(%f, %f, %f)", &p.x, &p.y, &p.z) == 3) spots.push_back(p * -1.0f);
  }
  return spots;
}

TEST(CameraViewsTest, TheDrivingCamerasControlTakesTheDriversEyeAndTheTrackingControlTheTvSpotBack) {
  QuickRaceInstallation installation(ShotRaceProfile(false));
  PrepareShots(installation, "Control - Driving Cameras=\"(0, " + std::to_string(kDrivingCamerasKey) +
                                 ")\"\nControl - Tracking Cameras=\"(0, " + std::to_string(kTrackingCamerasKey) +
                                 ")\"\n");
  std::vector<Picture> pictures;
  const std::string trace =
      RunShots(installation,
               "run 20\n" + PressKey(kDrivingCamerasKey) + "run 3\n" + PressKey(kScreenshotKey) + "run 3\n" +
                   PressKey(kTrackingCamerasKey) + "run 3\n" + PressKey(kScreenshotKey),
               pictures);
  if (trace.find("No OpenGL device") != std::string::npos) GTEST_SKIP() << "no OpenGL 4.5 core here";
  const std::vector<Shot> shots = TracedShots(trace);
  ASSERT_EQ(shots.size(), 2u) << trace;
  ASSERT_EQ(pictures.size(), 2u) << trace;
  // The driver's eye of the watched car: in its cockpit, low down, looking
  // level along the car over its nose, so that the lower third of the
  // picture is the car and the track without a patch of sky.
  // (The plain seat of a car without graphics is right above its centre.)
  EXPECT_GT(Level(shots[0].eye, shots[0].car), 0.1f) << shots[0].eye.x << ", " << shots[0].eye.z;
  EXPECT_LT(Level(shots[0].eye, shots[0].car), 1.5f) << shots[0].eye.x << ", " << shots[0].eye.z;
  EXPECT_GT(shots[0].eye.y - shots[0].car.y, 0.3f);
  EXPECT_LT(shots[0].eye.y - shots[0].car.y, 1.4f) << shots[0].eye.y - shots[0].car.y;
  EXPECT_LT(std::abs(shots[0].angles.x), 0.2f);
  ASSERT_EQ(pictures[0].width, kShotWidth);
  ASSERT_EQ(pictures[0].height, kShotHeight);
  int sky = 0;
  for (int y = kShotHeight * 2 / 3; y < kShotHeight; ++y) {
    for (int x = 0; x < kShotWidth; ++x)
      sky += Skyish(pictures[0].argb[static_cast<std::size_t>(y * kShotWidth + x)]) ? 1 : 0;
  }
  EXPECT_LT(sky, kShotWidth * kShotHeight / 300) << sky;
  // Back on a trackside camera of the circuit's camera file, away from the car.
  EXPECT_NE(trace.find("Camera: trackside camera "), std::string::npos) << trace;
  EXPECT_GT(Level(shots[1].eye, shots[1].car), 3.0f) << shots[1].eye.x << ", " << shots[1].eye.z;
}

TEST(CameraViewsTest, DuringThePreRacePresentationThePictureIsTheWalkthroughs) {
  QuickRaceInstallation installation(ShotRaceProfile(true));
  PrepareShots(installation);
  std::vector<Picture> pictures;
  const std::string trace = RunShots(installation, "run 20\n" + PressKey(kScreenshotKey), pictures);
  if (trace.find("No OpenGL device") != std::string::npos) GTEST_SKIP() << "no OpenGL 4.5 core here";
  const std::size_t begins = trace.find("Pre-race presentation PreRacePresentation begins");
  const std::size_t shot = trace.find("Camera shot: ");
  ASSERT_NE(begins, std::string::npos) << trace;
  ASSERT_NE(shot, std::string::npos) << trace;
  EXPECT_LT(begins, shot);
  EXPECT_EQ(trace.find("Pre-race presentation ends", begins), std::string::npos) << "still presenting at the end";
  const std::vector<Shot> shots = TracedShots(trace);
  ASSERT_EQ(shots.size(), 1u);
  ASSERT_EQ(pictures.size(), 1u);
  const std::vector<Vector3> spots = TvSpots(installation);
  ASSERT_FALSE(spots.empty());
  for (const Vector3& spot : spots) EXPECT_GT(Level(spot, shots[0].eye), 1.0f);
  // The picture is the walkthrough's view: the car it presents stands in
  // it, drawn where the traced pose puts it, with no sky at its centre.
  ASSERT_GE(shots[0].slot, 0);
  std::int32_t x = -1, y = -1;
  Project(shots[0], shots[0].car, x, y);
  EXPECT_TRUE(x >= 0 && x < kShotWidth && y >= 0 && y < kShotHeight) << x << ", " << y;
  EXPECT_FALSE(Skyish(Pixel(pictures[0], x, y))) << std::hex << Pixel(pictures[0], x, y);
}

}  // namespace
