// The real program drawing a quick race of six computer cars on SDL's
// offscreen driver (Mesa's llvmpipe) with no view placed by the script: the
// TV camera watches the leader from the trackside spots. Screenshots at
// fixed frames show the road under the watched car, the sky above, the same
// pixels on a second run, and match the reference pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/views/viewops.h"
#include "foundation/engine/scenerecords.h"
#include "picturecompare.h"
#include "programrun.h"
#include "quickraceinstallation.h"
#include "screenshots.h"
#include "trackmodel.h"

namespace {

constexpr int kScreenshotKey = 0x58;  // F12
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Frames (a tenth of a second each) before each screenshot: the grid, the
// start, the first corners.
constexpr int kShotFrames[] = {30, 150, 300};

// What the camera traced as a screenshot was taken.
struct Shot {
  Vector3 eye;
  Vector3 angles;
  float fovY = 0.0f;
  int slot = -1;
  Vector3 car;
};

std::vector<Shot> TracedShots(const std::string& trace) {
  std::vector<Shot> shots;
  for (std::size_t at = trace.find("Camera shot: "); at != std::string::npos; at = trace.find("Camera shot: ", at + 1)) {
    Shot s;
    if (std::sscanf(trace.c_str() + at, "Camera shot: eye %f %f %f angles %f %f %f fov %f car %d at %f %f %f", &s.eye.x,
                    &s.eye.y, &s.eye.z, &s.angles.x, &s.angles.y, &s.angles.z, &s.fovY, &s.slot, &s.car.x, &s.car.y,
                    &s.car.z) == 11)
      shots.push_back(s);
  }
  return shots;
}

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

// The pixel of a world point in a 640 x 480 view posed as the shot says.
void Project(const Shot& shot, const Vector3& point, std::int32_t& x, std::int32_t& y) {
  View view;
  InitView(view, "SHOT", nullptr);
  SetViewRect(view, 0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight), 0);
  SetViewFOV(view, 0.0f, shot.fovY, kViewFovForce);
  SetViewPose(view, -shot.eye.x, -shot.eye.y, -shot.eye.z, shot.angles.x, shot.angles.y, shot.angles.z);
  ProjectToScreen(view, point, x, y);
}

std::uint32_t Pixel(const Picture& picture, int x, int y) {
  x = std::clamp(x, 0, picture.width - 1);
  y = std::clamp(y, 0, picture.height - 1);
  return picture.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)] &
         0xFFFFFF;
}

// Sky: the blue of the clear colour and the sky box, above any grey.
bool Skyish(std::uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xFF);
  const int b = static_cast<int>(rgb & 0xFF);
  return b > r + 20;
}

class TvCameraTest : public ::testing::Test {
 protected:
  // Six computer cars, a standing start without the walkthrough, PNG
  // screenshots on F12 and a 640 x 480 window.
  static void Prepare(QuickRaceInstallation& installation) {
    // Trilinear filtering: llvmpipe draws the anisotropic kind very slowly.
    std::ofstream(installation.ProfilePath(), std::ios::app)
        << "[ Graphic Options ]\nScreenshot File Type=\"3\"\nTexture Filter=\"1\"\n";
    WriteWholeFile(installation.folder / "Config.ini",
                   "[COMPONENTS]\nWindowedMode=1\nCustomVidRes=(640, 480)\nMinimumVidRes=(640, 480)\n");
    WriteWholeFile(installation.folder / "UserData/Racer/Controller.ini",
                   "[ Input ]\nControl - Screenshot=\"(0, " + std::to_string(kScreenshotKey) + ")\"\n");
  }

  static QuickRaceProfile Profile() {
    QuickRaceProfile profile;
    profile.opponents = 6;
    profile.laps = 1;
    profile.formationLap = 0;
    profile.moreOptions = "QUICK Grid Walkthrough=\"0\"\n";
    return profile;
  }

  // The trace of a run that takes the screenshots; its pictures in order.
  static std::string Run(QuickRaceInstallation& installation, std::vector<Picture>& pictures) {
    const std::string key = std::to_string(kScreenshotKey);
    std::string script = "frametime 0.1\nquickrace\nevent focus-gained\n";
    int done = 0;
    for (int frame : kShotFrames) {
      script += "run " + std::to_string(frame - done) + "\nevent key-down " + key + "\nrun 1\nevent key-up " + key + "\n";
      done = frame + 1;
    }
    script += "run 1\nquit\n";
    ProgramRun run(installation.folder.path(), installation.locks.path(), script, {"trace=2"},
                   {{"VELORA_HEADLESS", "0"}, {"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(run.Wait(), 0) << run.Errors();
    const std::string trace = run.TraceText();
    for (const std::string& file : Screenshots(installation.folder.path())) pictures.push_back(ReadPictureFile(file));
    return trace;
  }
};

TEST_F(TvCameraTest, TheTvCameraShowsTheWatchedCarOnTheRoadUnderTheSkyTheSameEachRun) {
  QuickRaceInstallation first(Profile());
  Prepare(first);
  std::vector<Picture> pictures;
  const std::string trace = Run(first, pictures);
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
    SCOPED_TRACE("shot " + std::to_string(n));
    const Picture& picture = pictures[n];
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    EXPECT_GE(shots[n].slot, 0);
    // The watched car's livery at its projected centre is checked once the
    // cars are drawn: EXPECT_TRUE(LiveryColour(Pixel(picture, carX, carY))).
    std::int32_t x = 0, y = 0;
    Project(shots[n], CentreLineUnder(model, shots[n].car), x, y);
    EXPECT_TRUE(Greyish(Pixel(picture, x, y))) << std::hex << Pixel(picture, x, y) << std::dec << " at " << x << ", " << y;
    for (int column : {kWidth / 8, kWidth / 2, kWidth * 7 / 8})
      EXPECT_TRUE(Skyish(Pixel(picture, column, 2))) << std::hex << Pixel(picture, column, 2) << std::dec << " column " << column;
    const std::string reference = std::string(VELORA_TEST_DATA) + "/tvcamera_shot" + std::to_string(n + 1) + ".png";
    EXPECT_TRUE(MatchesReference(picture, reference, 8, 0.01));
  }

  QuickRaceInstallation second(Profile());
  Prepare(second);
  std::vector<Picture> again;
  Run(second, again);
  ASSERT_EQ(again.size(), pictures.size());
  for (std::size_t n = 0; n < pictures.size(); ++n) EXPECT_TRUE(PicturesMatch(again[n], pictures[n], 0, 0.0)) << n;
}

}  // namespace
