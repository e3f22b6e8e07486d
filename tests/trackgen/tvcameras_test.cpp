// The TV spots of the generated circuits, read back from their scene files:
// inactive views about every 400 m of the lap, beyond the barriers and
// their ground, 6 m above the ground under them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/enginecontentfixture.h"
#include "engine/scenefiles/actorregistry.h"
#include "contentfolder.h"
#include "platform/paths.h"
#include "trackdescriptions.h"
#include "trackmodel.h"
#include "tvcameras.h"

namespace {

// The parameter is a circuit name. It serves as the scene's folder and file name and as the name
// of the .trk description, so all of these must match.
class TvCamerasTest : public EngineContentTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    EngineContentTest::SetUp();
    // The scene path built in the test is relative, so the working folder has to be set before
    // LoadScene.
    ASSERT_TRUE(platform::ChangeWorkingFolder(ContentFolder()));
    RegisterActor("VEHICLE", nullptr, nullptr);
    RegisterResponse("TIMING", nullptr, nullptr);
    RegisterResponse("PITSTOP", nullptr, nullptr);
  }
};

TEST_P(TvCamerasTest, SpotsStandBeyondTheBarriersAboveTheGroundRoundTheLap) {
  const std::string track = GetParam();
  Scene* scene = nullptr;
  const std::string file = "GameData\\Locations\\" + track + "\\" + track + ".scn";
  ASSERT_EQ(LoadScene(nullptr, &scene, file.c_str(), Scene::kNoReport), 0) << LastErrorText();
  // The track is rebuilt from its description to give the walls, grass and heights that the
  // scene's cameras are measured against.
  TrackDescription description;
  TrackModel model;
  std::string error;
  ASSERT_TRUE(ReadTrackDescription(TrackDescriptionFolder() + track + ".trk", description, error)) << error;
  ASSERT_TRUE(model.Build(description, error)) << error;

  int count = 0;
  for (const auto& view : scene->views) {
    // rfind with position 0 can only match at the start, so this is a prefix test.
    if (std::string(view->name).rfind("TVCAM", 0) != 0) continue;
    SCOPED_TRACE(view->name);
    ++count;
    EXPECT_EQ(view->flags & View::kActive, 0u);
    const Vector3& eye = view->eye;
    const TrackSample* nearest = nullptr;
    double best = std::numeric_limits<double>::max();
    // Distance is taken in plan, leaving out height, so the camera's elevation can't sway which
    // sample is nearest.
    for (const TrackSample& sample : model.Samples()) {
      const double d = std::hypot(sample.centre.x - eye.x, sample.centre.z - eye.z);
      if (d < best) {
        best = d;
        nearest = &sample;
      }
    }
    // With no samples the pointer stays null, and the lines below dereference it.
    ASSERT_NE(nearest, nullptr);
    const TrackPoint right = TrackModel::Right(nearest->heading);
    // Projecting the offset onto the right vector gives a signed distance: with right (1, 0),
    // centre x 100 and eye x 88 it is -12, which selects side 0.
    const double lateral = (eye.x - nearest->centre.x) * right.x + (eye.z - nearest->centre.z) * right.z;
    const int side = lateral < 0.0 ? 0 : 1;
    EXPECT_GT(std::fabs(lateral), std::max(nearest->wall[side], nearest->grass[side]));
    // The height is compared with the surface at the camera's own lateral offset, not at the
    // centre line.
    EXPECT_NEAR(eye.y - TrackModel::SurfaceHeight(*nearest, lateral), kTvCameraHeight, 0.5);
  }
  // This also fails when no view matched and the loop checked nothing. At a spacing of 400, a 4210
  // m lap gives 10.525, so 11 views.
  EXPECT_EQ(count, std::lround(model.LapLength() / kTvCameraSpacing));
}

INSTANTIATE_TEST_SUITE_P(SampleCircuits, TvCamerasTest, ::testing::Values("KestrelRidge", "PortHalloran"));

}  // namespace
