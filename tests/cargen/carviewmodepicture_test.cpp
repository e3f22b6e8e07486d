// The first sample car loaded through its car graphics into a plain studio
// on headless GL and seen from one fixed view: drawn whole from outside,
// from its own cockpit (only the cockpit's parts drawn, so the painted body
// is gone from the outside view), and with its left front wheel come off
// and lying beside it. The pixels in the team's colour and the pixel where
// the loose wheel lies tell the cases apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "cardimensions.h"
#include "carscenefixture.h"
#include "carstudio.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/materiallibrary.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "gfxdevice/kestrelridgescenetest.h"
#include "picturecompare.h"
#include "picturepoints.h"
#include "scene/vidman.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "viewaim.h"

namespace {

// Where the loose wheel lies: on the ground between the camera and the
// car's left front corner, tipped over onto its side.
const Vector3 kLooseWheelPlace{2.3f, 0.15f, -3.0f};

class CarViewModePictureTest : public KestrelRidgeSceneTest {
 protected:
  void TearDown() override {
    graphics_.Release();
    vidMan_.scene = nullptr;
    KestrelRidgeSceneTest::TearDown();
  }

  // The studio, then the car's expanded description loaded into it by the
  // car graphics as a race loads a car into the track.
  void LoadCar(const SampleCar& car) {
    EnterContentWithShaders();
    if (HasFatalFailure()) return;
    LoadSceneText(kStudio, folder_, scene_);
    if (HasFatalFailure()) return;
    vidMan_.scene = scene_;
    slot_.entry.slotId = 7;
    slot_.entry.controlKind = 0;
    const std::string description = folder_.path() + "/slot7.scn";
    WriteWholeFile(description, ExpandSampleCar(car, {0, 3, 0}, false));
    graphics_.SetLivery(car.model + ".dds");
    graphics_.Load(description.c_str());
    ASSERT_NE(graphics_.Root(), nullptr);
    std::string error;
    TeamLook look;
    ASSERT_TRUE(ReadTeamLook(ContentFolder() + "GameData/Vehicles/" + car.folder + "/" + car.teams.front().vehicleFile,
                             look, error))
        << error;
    teamColour_ = look.colour;
  }

  Picture Draw() {
    RestoreSceneBuffers(*scene_);
    view_ = ActivateMainView();
    EXPECT_NE(view_, nullptr);
    if (view_ == nullptr) return {};
    view_->fovVertical = 0.62f;
    view_->nearDistance = 0.5f;
    EXPECT_TRUE(AimView(*view_, {5.2f, 2.1f, -5.0f}, {0.0f, 0.45f, -0.1f}));
    RenderScene(*scene_, false);
    return ReadOpaquePicture();
  }

  // Whether the pixel's colour points the way of the team's colour (lit or
  // shaded alike).
  bool InTeamColour(std::uint32_t pixel) const {
    const auto rgb = [](std::uint32_t p) {
      return Vector3{static_cast<float>((p >> 16) & 0xFF), static_cast<float>((p >> 8) & 0xFF),
                     static_cast<float>(p & 0xFF)};
    };
    const Vector3 team = rgb(teamColour_) * (1.0f / rgb(teamColour_).Length());
    const Vector3 seen = rgb(pixel);
    return seen.Length() > 40.0f && seen.Dot(team) / seen.Length() > 0.97f;
  }
  std::int32_t TeamColouredPixels(const Picture& picture) const {
    std::int32_t count = 0;
    for (std::uint32_t pixel : picture.argb) count += InTeamColour(pixel) ? 1 : 0;
    return count;
  }

  TempFolder folder_;
  VidMan vidMan_;
  DynMan dynMan_;
  Slot slot_{dynMan_};
  VehicleGraphics graphics_{slot_, vidMan_};
  std::uint32_t teamColour_ = 0;
  View* view_ = nullptr;
};

TEST_F(CarViewModePictureTest, TheViewModeAndALooseWheelShowInThePicture) {
  struct Case {
    const char* name;
    std::int32_t viewMode;
    bool wheelOff;
    float leastBodyShare;  // of the whole car's team-coloured pixels
    float mostBodyShare;
    bool flankDrawn;
    bool wheelLiesApart;
  };
  // From the cockpit the wings and the cockpit's surround keep their paint,
  // but the body itself is not drawn.
  const Case cases[] = {
      {"outside", 0, false, 1.0f, 1.0f, true, false},
      {"own cockpit", 1, false, 0.0f, 0.5f, false, false},
      {"outside, left front wheel off", 0, true, 0.9f, 1.1f, true, true},
  };
  LoadCar(SampleCars().front());
  if (HasFatalFailure()) return;
  std::int32_t wholeCar = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    graphics_.SetViewMode(c.viewMode, true);
    ASSERT_EQ(graphics_.viewMode, c.viewMode);
    if (c.wheelOff) {
      graphics_.DetachWheel(0);
      ASSERT_TRUE(graphics_.IsPartDetached(0));
      // The loose-object simulation's part: the tyre put down where it lies.
      SetInstancePose(*graphics_.wheels[0].tyre.instance, kLooseWheelPlace.x, kLooseWheelPlace.y,
                      kLooseWheelPlace.z, 0.0f, 0.0f, 1.5707964f);
    }
    const Picture picture = Draw();
    ASSERT_FALSE(picture.argb.empty());
    const std::int32_t body = TeamColouredPixels(picture);
    if (c.viewMode == 0 && !c.wheelOff) {
      wholeCar = body;
      // The painted body covers a good part of the picture.
      EXPECT_GT(body, picture.width * picture.height / 20);
    }
    ASSERT_GT(wholeCar, 0);
    const float share = static_cast<float>(body) / static_cast<float>(wholeCar);
    EXPECT_GE(share, c.leastBodyShare) << body << " of " << wholeCar;
    EXPECT_LE(share, c.mostBodyShare) << body << " of " << wholeCar;
    // Three points along the body's left flank, below the windows.
    for (const float z : {-0.6f, 0.0f, 0.6f}) {
      const std::uint32_t onFlank = PixelAtPoint(*view_, picture, {0.8f, 0.5f, z});
      if (c.flankDrawn) {
        EXPECT_TRUE(InTeamColour(onFlank)) << "at z " << z << ": " << std::hex << onFlank;
      } else {
        EXPECT_EQ(onFlank, kStudioBackground) << "at z " << z << ": " << std::hex << onFlank;
      }
    }
    const std::uint32_t atLoosePlace = PixelAtPoint(*view_, picture, kLooseWheelPlace);
    if (c.wheelLiesApart) {
      EXPECT_NE(atLoosePlace, kStudioBackground);
      EXPECT_LT(Brightness(atLoosePlace), 300) << std::hex << atLoosePlace;
    } else {
      EXPECT_EQ(atLoosePlace, kStudioBackground) << std::hex << atLoosePlace;
    }
  }
}

}  // namespace
