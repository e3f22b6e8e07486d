// Each sample car drawn on headless GL in a plain studio (a sun, a grey
// backdrop), seen from ahead and to its left, and compared with its
// reference picture: the livery's colour shows where the body projects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cardimensions.h"
#include "carscenefixture.h"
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

}  // namespace
