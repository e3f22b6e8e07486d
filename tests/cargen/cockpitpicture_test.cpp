// A sample car's dashboard seen from the driver's eye on headless GL: the
// readouts and the multi-function display show the frame's texts in the
// textures their materials draw, the RPM and warning lamps light what the
// frame asks for, and the picture matches its reference.
#include <gtest/gtest.h>

#include <strings.h>

#include <string>

#include "carscenefixture.h"
#include "engine/fonts/fontops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/polygons/polygonops.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "engine/views/viewops.h"
#include "foundation/engine/polygon.h"
#include "foundation/engine/texture.h"
#include "gfxdevice/kestrelridgescenetest.h"
#include "picturecompare.h"
#include "vehiclegfx/cockpit.h"
#include "vehiclegfx/cockpitinfo.h"
#include "viewaim.h"

namespace {

constexpr const char* kDarkStudio =
    "AMBIENTCOLOR=(60, 60, 66)\n"
    "LIGHT=SUN\n{\n  TYPE=DIRECTIONAL\n  DIR=(-0.3, -0.8, -0.5)\n  COLOR=(255, 250, 240)\n  INTENSITY=1.0\n"
    "  ACTIVE=TRUE\n}\n"
    "VIEW=MAINVIEW\n{\n  POS=(0.0, 0.0, 0.0)\n  CLIPPLANES=(0.05, 100.0)\n  SIZE=(1.0, 1.0)\n  CENTER=(0.5, 0.5)\n"
    "  CLEAR=TRUE\n  COLOR=(40, 44, 52)\n}\n";

class CockpitPictureTest : public KestrelRidgeSceneTest {
 protected:
  void TearDown() override {
    cockpit_.Release();
    KestrelRidgeSceneTest::TearDown();
  }

  // The car as its driver's own (the detailed dashboard), its cockpit
  // information read and its displays built from the dashboard instance.
  void LoadDriversCar(const SampleCar& car) {
    EnterContentWithShaders();
    if (HasFatalFailure()) return;
    LoadSceneText(kDarkStudio + ExpandSampleCar(car, {0, 3, 0}, false), folder_, scene_);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(info_.Read(CarPath(car, car.model + "_Cockpit.ini").c_str()));
    Instance* dashboard = nullptr;
    for (Instance* root : scene_->moveableInstances) {
      if (strcasecmp(root->name, "SLOT007") != 0) continue;
      for (const auto& child : root->children)
        if (strcasecmp(child->name, "COCKPIT") == 0) dashboard = child.get();
    }
    ASSERT_NE(dashboard, nullptr);
    cockpit_.Load(info_, dashboard);
  }

  Picture DrawFromTheEye() {
    RestoreSceneBuffers(*scene_);
    View* view = ActivateMainView();
    EXPECT_NE(view, nullptr);
    if (view == nullptr) return {};
    // The driver's own view: from the eye, a little below the camera's
    // target line, with the dashboard half a metre away.
    view->fovVertical = 0.9f;
    view->nearDistance = 0.05f;
    const Vector3 eye = info_.Eyepoint();
    EXPECT_TRUE(AimView(*view, eye, eye + Vector3{0.0f, -0.16f, -0.5f}));
    RenderScene(*scene_, false);
    return ReadOpaquePicture();
  }

  TempFolder folder_;
  CockpitInfo info_;
  Cockpit cockpit_;
};

TEST_F(CockpitPictureTest, TheDashboardShowsItsReadoutsPageAndLamps) {
  const SampleCar& car = SampleCars().front();
  LoadDriversCar(car);
  if (HasFatalFailure()) return;
  // Every display of the content found its texture and its font, every lamp
  // its material.
  for (std::int32_t n = 0; n <= CockpitInfo::kLcd; ++n) {
    EXPECT_NE(cockpit_.slots[static_cast<std::size_t>(n)].target, nullptr) << "display " << n;
    EXPECT_NE(cockpit_.slots[static_cast<std::size_t>(n)].font, nullptr) << "display " << n;
  }
  for (std::size_t n = 0; n < cockpit_.rpmLeds.size(); ++n) EXPECT_NE(cockpit_.rpmLeds[n], nullptr) << "lamp " << n;
  for (std::size_t n = 0; n < cockpit_.warningLeds.size(); ++n)
    EXPECT_NE(cockpit_.warningLeds[n], nullptr) << "warning " << n;

  CockpitFrame frame;
  frame.gear = 3;
  frame.gauges.speed = 33.5f;  // 75 mph
  frame.gauges.engineSpeed = 6500.0f / 9.549296585513721f;
  frame.revLimitRpm = 8000.0f;  // 26 of the 32 lamps
  frame.place = 2;
  frame.cars = 8;
  frame.laps = 4;
  frame.totalLaps = 10;
  frame.page = 0;
  frame.currentLap = 65.25f;
  frame.bestLap = 63.5f;
  frame.gameTime = 10.75;  // the blinking lamps lit
  frame.lowFuel = true;
  frame.yellowFlag = true;
  cockpit_.UpdateDisplays(frame);
  EXPECT_TRUE(MatchesReference(DrawFromTheEye(), std::string(VELORA_TEST_DATA) + "/cockpit_A9GT.png", 3, 0.01));
}

TEST_F(CockpitPictureTest, TheDashboardsDisplayCarriesTheDrivingAidsPanel) {
  LoadDriversCar(SampleCars().front());
  if (HasFatalFailure()) return;
  const Texture* lcd = cockpit_.slots[CockpitInfo::kLcd].target;
  ASSERT_NE(lcd, nullptr);
  ASSERT_NE(cockpit_.aidsPolygon, nullptr) << "the font archive opened and the display has its texture";
  EXPECT_EQ(cockpit_.aidsPolygon->usedCount, 72);
  // The first icon's top left and the last icon's bottom right corners,
  // by the display's own size.
  ScreenVertex first{}, last{};
  ASSERT_EQ(GetScreenVertex(*cockpit_.aidsPolygon, 0, &first), 0);
  ASSERT_EQ(GetScreenVertex(*cockpit_.aidsPolygon, 68, &last), 0);
  const float w = static_cast<float>(lcd->width);
  const float h = static_cast<float>(lcd->height);
  EXPECT_NEAR(first.x, 0.346f * w, 0.01f);
  EXPECT_NEAR(first.y, 0.055f * h, 0.01f);
  EXPECT_NEAR(last.x, 0.61f * w, 0.01f);
  EXPECT_NEAR(last.y, 0.95f * h, 0.01f);
  EXPECT_EQ(cockpit_.aidsState, Cockpit::kNoAidsState);
}

}  // namespace
