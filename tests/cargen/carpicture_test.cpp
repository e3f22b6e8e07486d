// Each sample car drawn on headless GL in a plain studio (a sun, a grey
// backdrop), seen from ahead and to its left, and compared with its
// reference picture: the livery's colour shows where the body projects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "picturepoints.h"
#include "cardimensions.h"
#include "carscenefixture.h"
#include "engine/instances/instancepose.h"
#include "engine/lights/lightops.h"
#include "engine/projectors/projectorops.h"
#include "engine/sceneenginehooks.h"
#include "engine/scenefiles/scenefile.h"
#include "engine/scenes/sceneops.h"
#include "engine/views/viewops.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "gfxdevice/kestrelridgescenetest.h"
#include "picturecompare.h"

namespace {

constexpr const char* kStudio =
    "AMBIENTCOLOR=(96, 96, 104)\n"
    "LIGHT=SUN\n{\n  TYPE=DIRECTIONAL\n  DIR=(-0.45, -0.75, 0.48)\n  COLOR=(255, 250, 240)\n  INTENSITY=1.0\n"
    "  ACTIVE=TRUE\n}\n"
    "VIEW=MAINVIEW\n{\n  POS=(0.0, 0.0, 0.0)\n  CLIPPLANES=(0.5, 100.0)\n  SIZE=(1.0, 1.0)\n  CENTER=(0.5, 0.5)\n"
    "  CLEAR=TRUE\n  COLOR=(178, 186, 196)\n}\n";

// The circuit fixture's set-up (shaders, content folder, clean-up) with a
// car in a studio in place of the circuit.
class CarPictureTest : public KestrelRidgeSceneTest {
 protected:
  void LoadCar(const SampleCar& car) {
    EnterContentWithShaders();
    if (HasFatalFailure()) return;
    LoadSceneText(kStudio + ExpandSampleCar(car, {0, 3, 0}, false), folder_, scene_);
  }

  // Poses the view at the eye looking at the target, upright: among the
  // angles on a fine grid, those that put the target in the middle of the
  // picture with the world's up going up it.
  static bool Aim(View& view, const Vector3& eye, const Vector3& target) {
    float best = 1e9f, angles[3] = {};
    for (int pass = 0; pass < 2; ++pass) {
      const float step = pass == 0 ? 0.05f : 0.004f;
      const float from[3] = {angles[0], angles[1], angles[2]};
      const int reach = pass == 0 ? 63 : 13;
      for (int i = -reach; i <= reach; ++i) {
        for (int j = -reach; j <= reach; ++j) {
          const float a = from[0] + step * static_cast<float>(i), b = from[1] + step * static_cast<float>(j);
          SetViewPose(view, -eye.x, -eye.y, -eye.z, a, b, 0.0f);
          UpdateView(view, kUpdatePose);
          Vector3 seen, above;
          Matrix4::TransformPoint(target, seen, view.viewMatrix);
          Matrix4::TransformPoint(target + Vector3{0.0f, 1.0f, 0.0f}, above, view.viewMatrix);
          if (seen.z <= 0.0f || above.y <= seen.y) continue;
          const float error = std::hypot(seen.x / seen.z, seen.y / seen.z) + std::fabs(above.x - seen.x);
          if (error < best) best = error, angles[0] = a, angles[1] = b;
        }
      }
    }
    SetViewPose(view, -eye.x, -eye.y, -eye.z, angles[0], angles[1], 0.0f);
    UpdateView(view, kUpdatePose);
    return best < 0.01f;
  }

  // The share of the pixels inside the car's projected box whose colour
  // points the way of the team's colour (lit or shaded, so compared by
  // direction, not by brightness).
  static float ShareInColour(const Picture& picture, const View& view, std::uint32_t colour) {
    std::int32_t left = picture.width, right = 0, top = picture.height, bottom = 0;
    for (int c = 0; c < 8; ++c) {
      std::int32_t x = 0;
      std::int32_t y = 0;
      ProjectToScreen(view, {(c & 1) != 0 ? 1.0f : -1.0f, (c & 2) != 0 ? 1.2f : 0.1f, (c & 4) != 0 ? 2.3f : -2.3f},
                      x, y);
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    const auto rgb = [](std::uint32_t p) {
      return Vector3{static_cast<float>((p >> 16) & 0xFF), static_cast<float>((p >> 8) & 0xFF),
                     static_cast<float>(p & 0xFF)};
    };
    const Vector3 team = rgb(colour) * (1.0f / rgb(colour).Length());
    std::int32_t inside = 0;
    std::int32_t matching = 0;
    for (std::int32_t y = std::max(top, 0); y < std::min(bottom, picture.height); ++y) {
      for (std::int32_t x = std::max(left, 0); x < std::min(right, picture.width); ++x) {
        ++inside;
        const Vector3 seen = rgb(picture.argb[static_cast<std::size_t>(y * picture.width + x)]);
        if (seen.Length() > 40.0f && seen.Dot(team) / seen.Length() > 0.97f) ++matching;
      }
    }
    return inside > 0 ? static_cast<float>(matching) / static_cast<float>(inside) : 0.0f;
  }

  TempFolder folder_;
};

TEST_F(CarPictureTest, EachSampleCarInTheStudio) {
  for (const SampleCar& car : SampleCars()) {
    SCOPED_TRACE(car.model);
    LoadCar(car);
    if (HasFatalFailure()) return;
    RestoreSceneBuffers(*scene_);
    View* view = ActivateMainView();
    ASSERT_NE(view, nullptr);
    view->fovVertical = 0.62f;
    ASSERT_TRUE(Aim(*view, {5.2f, 2.1f, -5.0f}, {0.0f, 0.45f, -0.1f}));
    RenderScene(*scene_, false);
    // The back buffer's alpha is no part of the picture.
    Picture picture{kWidth, kHeight, ReadPixels(0, 0, kWidth, kHeight)};
    for (std::uint32_t& pixel : picture.argb) pixel |= 0xFF000000u;
    EXPECT_TRUE(MatchesReference(picture, std::string(VELORA_TEST_DATA) + "/" + car.model + ".png", 3, 0.01));
    // The car wears its first team's livery: a good part of the car's box
    // on the screen shows the team's colour, which the grey studio lacks.
    TeamLook look;
    std::string error;
    ASSERT_TRUE(ReadTeamLook(ContentFolder() + "GameData/Vehicles/" + car.folder + "/" + car.teams.front().vehicleFile,
                             look, error))
        << error;
    EXPECT_GT(ShareInColour(picture, *view, look.colour), 0.1f);
    UnloadScene(nullptr, scene_);
    scene_ = nullptr;
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
  }
}

// The first sample car on Kestrel Ridge's pit lane at dusk, between the
// first two pit lamps and facing the second, seen from behind and above;
// the scene engine's start-up registers its projector answers.
class HeadlightPictureTest : public CarPictureTest {
 protected:
  void SetUp() override {
    CarPictureTest::SetUp();
    if (!IsSkipped()) hooks_.Start();
  }
  void TearDown() override {
    if (device_ != nullptr) hooks_.Shutdown();
    CarPictureTest::TearDown();
  }

  void LoadCarOnTheLane() {
    LoadKestrelRidge();
    if (HasFatalFailure()) return;
    const std::string description = folder_.path() + "/car.scn";
    std::ofstream(description, std::ios::binary | std::ios::trunc)
        << ExpandSampleCar(SampleCars().front(), {0, 3, 0}, false);
    ASSERT_EQ(LoadSceneFile(*scene_, description.c_str(), 0), 0) << LastErrorText();
    RestoreSceneBuffers(*scene_);
    car_ = FindInstance(*scene_, "SLOT007");
    ASSERT_NE(car_, nullptr);
    beam_ = FindProjector(*scene_, "HEADLIGHT", car_, true);
    ASSERT_NE(beam_, nullptr);
    Instance* heads[2] = {FindInstance(*scene_, "PITLAMP00HEAD"), FindInstance(*scene_, "PITLAMP01HEAD")};
    ASSERT_NE(heads[0], nullptr);
    ASSERT_NE(heads[1], nullptr);
    Vector3 feet[2];
    for (int n = 0; n < 2; ++n) {
      const Projector* pool = FindProjector(*scene_, n == 0 ? "PITLAMP00POOL" : "PITLAMP01POOL", heads[n], true);
      ASSERT_NE(pool, nullptr);
      feet[n] = pool->position - Vector3{0.0f, 6.0f, 0.0f};
    }
    along_ = feet[1] - feet[0];
    along_.y = 0.0f;
    along_.NormaliseSafe();
    side_.Cross(Vector3{0.0f, 1.0f, 0.0f}, along_);
    at_ = feet[0] + along_ * 12.0f;
    // The car faces -z in its own frame: the turn about the vertical that
    // sends that along the lane.
    float best = -2.0f, turn = 0.0f;
    for (int step = 0; step < 3600; ++step) {
      const float a = static_cast<float>(step) * 0.00174533f;
      SetInstancePose(*car_, at_.x, at_.y, at_.z, 0.0f, a, 0.0f);
      RefreshInstanceMatrix(*car_, nullptr);
      Vector3 ahead;
      Matrix4::TransformNormal(Vector3{0.0f, 0.0f, -1.0f}, ahead, car_->worldMatrix.m);
      if (ahead.Dot(along_) > best) best = ahead.Dot(along_), turn = a;
    }
    ASSERT_GT(best, 0.999f);
    SetInstancePose(*car_, at_.x, at_.y, at_.z, 0.0f, turn, 0.0f);
    Light* sun = FirstDirectionalLight(*scene_);
    ASSERT_NE(sun, nullptr);
    SetLightColor(*sun, 2, 40, 40, 60);
    SetAmbientColor(*scene_, 30, 30, 40);
    view_ = ActivateMainView();
    ASSERT_NE(view_, nullptr);
    view_->fovVertical = 0.9f;
    ASSERT_TRUE(Aim(*view_, at_ - along_ * 7.0f + Vector3{0.0f, 5.0f, 0.0f}, at_ + along_ * 10.0f));
  }

  Picture Draw() {
    RenderScene(*scene_, false);
    Picture picture{kWidth, kHeight, ReadPixels(0, 0, kWidth, kHeight)};
    for (std::uint32_t& pixel : picture.argb) pixel |= 0xFF000000u;
    return picture;
  }

  std::uint32_t PixelAt(const Picture& picture, const Vector3& point) { return PixelAtPoint(*view_, picture, point); }

  SceneEngineHooks hooks_;
  Instance* car_ = nullptr;
  Projector* beam_ = nullptr;
  View* view_ = nullptr;
  Vector3 along_, side_, at_;
};

// Switched on, the beam lights the lane a few metres ahead of the nose and
// leaves the lane beside the car as it was; it follows the car when it
// moves.
TEST_F(HeadlightPictureTest, TheHeadlightsLightTheRoadAheadAtDusk) {
  LoadCarOnTheLane();
  if (HasFatalFailure()) return;
  const Vector3 ahead = at_ + along_ * 6.0f;
  const Vector3 beside = at_ + along_ * 8.0f + side_ * 6.0f;
  const Picture dark = Draw();
  EnableProjector(*beam_);
  const Picture lit = Draw();
  EXPECT_GT(Brightness(PixelAt(lit, ahead)), Brightness(PixelAt(dark, ahead)) + 60)
      << std::hex << PixelAt(lit, ahead) << " " << PixelAt(dark, ahead);
  EXPECT_LE(std::abs(Brightness(PixelAt(lit, beside)) - Brightness(PixelAt(dark, beside))), 6);
  EXPECT_TRUE(MatchesReference(lit, std::string(VELORA_TEST_DATA) + "/kestrelridge_headlight.png", 2, 0.01));

  // Four metres back, the lane just ahead of the nose, under the beam's
  // lower rim before, lies in its middle (what it falls on is collected
  // again once the rebuild interval has passed).
  beam_->rebuildInterval = 0.0f;
  const Vector3 back = at_ - along_ * 4.0f;
  SetInstancePosition(*car_, back.x, back.y, back.z);
  const Picture later = Draw();
  const Vector3 nose = at_ + along_ * 3.6f;
  EXPECT_GT(Brightness(PixelAt(later, nose)), Brightness(PixelAt(lit, nose)) + 60)
      << std::hex << PixelAt(later, nose) << " " << PixelAt(lit, nose);
}

}  // namespace
