// Each sample car drawn on headless GL in a plain studio (a sun, a grey
// backdrop), seen from ahead and to its left, and compared with its
// reference picture: the livery's colour shows where the body projects.
#include <gtest/gtest.h>

#include <cmath>

#include "carscenefixture.h"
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
    UnloadScene(nullptr, scene_);
    scene_ = nullptr;
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
  }
}

}  // namespace
