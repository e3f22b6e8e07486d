// A sample car standing on Kestrel Ridge's main straight under a low sun,
// drawn on headless GL with the scene's shadows on and seen straight down:
// the road's ground instances take shadows and the car's body casts one
// (attached after the load, as a race attaches casters), and the weather
// sets the light and the shadow direction. The car's shadow darkens the road
// on its far side from the sun, while the road on its sunny side stays as
// bright as the open road; turning the weather's shadow direction round
// moves the shadow to the other side.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "picturepoints.h"
#include "carscenefixture.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/sceneenginehooks.h"
#include "engine/scenefiles/scenefile.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/vidmemreport.h"
#include "engine/shadows/shadowops.h"
#include "engine/views/viewops.h"
#include "gfxdevice/kestrelridgescenetest.h"
#include "picturecompare.h"
#include "scene/trackweatherscene.h"
#include "scene/vidman.h"

namespace {

// On the main straight past the finish line (the road runs along x there,
// flat at height 0, twelve metres wide).
const Vector3 kCarAt{20.0f, 0.0f, 0.0f};
constexpr float kEyeHeight = 10.0f;
// Just beyond the car's side, where a low sun lays the body's shadow, and
// the open road further off on the same side.
constexpr float kBesideCar = 1.6f;
constexpr float kOpenRoad = 5.0f;
// Off the road's middle, clear of its paint.
constexpr float kAcross = 1.2f;
// The shadow collection waits this long after the projector moved.
constexpr std::chrono::milliseconds kRebuildWait{60};

class CarShadowPictureTest : public KestrelRidgeSceneTest {
 protected:
  void SetUp() override {
    KestrelRidgeSceneTest::SetUp();
    if (!IsSkipped()) hooks_.Start();
  }
  void TearDown() override {
    vidMan_.scene = nullptr;
    if (device_ != nullptr) hooks_.Shutdown();
    KestrelRidgeSceneTest::TearDown();
  }

  // The circuit with its shadows, the first sample car on the straight and
  // the view looking down on it; callers check HasFatalFailure().
  void LoadCarOnTheStraight() {
    LoadKestrelRidge(Scene::kStaticShadows | Scene::kDynamicShadows);
    if (HasFatalFailure()) return;
    const std::string name = folder_.path() + "/car.scn";
    std::ofstream(name, std::ios::binary | std::ios::trunc) << ExpandSampleCar(SampleCars().front(), {0, 3, 0}, false);
    ASSERT_EQ(LoadSceneFile(*scene_, name.c_str(), 0), 0) << LastErrorText();
    RestoreSceneBuffers(*scene_);
    Instance* car = FindInstance(*scene_, "SLOT007");
    ASSERT_NE(car, nullptr);
    SetInstancePosition(*car, kCarAt.x, kCarAt.y, kCarAt.z);
    RefreshInstanceMatrix(*car, nullptr);
    // The road takes the shadows and the car's body casts one, as a race
    // attaches a caster to a loaded instance.
    for (int n = 0; n < 100; ++n) {
      char groundName[24];
      std::snprintf(groundName, sizeof groundName, "GROUND%02d", n);
      if (Instance* ground = FindInstance(*scene_, groundName))
        for (const auto& mesh : ground->meshes) AddStaticShadowReceiver(*scene_, ground, mesh.get());
    }
    ASSERT_FALSE(scene_->staticReceivers.empty());
    ASSERT_FALSE(car->meshes.empty());
    ASSERT_EQ(AttachShadowCaster(*scene_, *car->meshes.front(), car, 256, 256, 0), 0) << LastErrorText();
    vidMan_.scene = scene_;
    weather_.SetStaticShadowBits(Scene::kStaticShadows | Scene::kDynamicShadows);
    view_ = ActivateMainView();
    ASSERT_NE(view_, nullptr);
    view_->flags |= View::kDrawShadows;
    ASSERT_TRUE(PoseLookingDown(*view_, kCarAt + Vector3{0.0f, kEyeHeight, 0.0f}));
  }

  // The weather's low sun shining along x (towards +x with east true), its
  // shadows at full strength.
  void LowSun(bool east) {
    const Vector3 direction{east ? 0.8f : -0.8f, -0.6f, 0.0f};
    weather_.SetSunLight(direction, 0xFFFFFF);
    weather_.SetShadows(direction, 1.0f, true);
  }

  Picture Draw() {
    RenderScene(*scene_, false);
    return Picture{kWidth, kHeight, ReadPixels(0, 0, kWidth, kHeight)};
  }

  // The mean brightness (sum of the three channels) of the 7 x 7 pixels
  // round the road point the given metres along x from the car (the
  // asphalt's grain averaged out).
  int RoadBrightness(const Picture& picture, float alongX) {
    const Vector3 p = kCarAt + Vector3{alongX, 0.0f, kAcross};
    const Matrix4& m = view_->viewProjection;
    float clip[4];
    for (int c = 0; c < 4; ++c) clip[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
    const int x = static_cast<int>((clip[0] / clip[3] + 1.0f) * 0.5f * kWidth);
    const int y = static_cast<int>((1.0f - clip[1] / clip[3]) * 0.5f * kHeight);
    EXPECT_TRUE(x > 3 && x < kWidth - 4 && y > 3 && y < kHeight - 4) << x << ", " << y;
    int sum = 0, count = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const int px = std::clamp(x + dx, 0, kWidth - 1), py = std::clamp(y + dy, 0, kHeight - 1);
        sum += Brightness(picture.argb[static_cast<std::size_t>(py * kWidth + px)]);
        ++count;
      }
    return sum / count;
  }

  // The road beside the car's shaded side is clearly darker than the open
  // road further on; beside its sunny side it is as bright as that, within
  // the grain of the asphalt.
  void ExpectShadowOn(const Picture& picture, float side) {
    const int shaded = RoadBrightness(picture, side * kBesideCar);
    const int open = RoadBrightness(picture, side * kOpenRoad);
    const int sunny = RoadBrightness(picture, -side * kBesideCar);
    const int sunnyOpen = RoadBrightness(picture, -side * kOpenRoad);
    EXPECT_LT(shaded + 60, open);
    EXPECT_NEAR(sunny, sunnyOpen, 20);
  }

  SceneEngineHooks hooks_;
  TempFolder folder_;
  VidMan vidMan_;
  TrackWeatherScene weather_{vidMan_};
  View* view_ = nullptr;
};

TEST_F(CarShadowPictureTest, TheCarsShadowDarkensTheRoadAwayFromTheSun) {
  LoadCarOnTheStraight();
  if (HasFatalFailure()) return;
  LowSun(true);
  const Picture east = Draw();
  ExpectShadowOn(east, 1.0f);
  EXPECT_TRUE(MatchesReference(east, std::string(VELORA_TEST_DATA) + "/carshadow_east.png", 2, 0.01));

  // The weather turns the shadows round; once the projector may collect
  // its receivers again the shadow lies on the other side.
  LowSun(false);
  Draw();
  std::this_thread::sleep_for(kRebuildWait);
  const Picture west = Draw();
  ExpectShadowOn(west, -1.0f);
  EXPECT_TRUE(MatchesReference(west, std::string(VELORA_TEST_DATA) + "/carshadow_west.png", 2, 0.01));
}

// The device lets go of its resources on its own, after a lost device and
// when it lowers its texture detail; every buffer it pooled goes with them.
// The next frame still draws the car's shadow map, from geometry made again.
TEST_F(CarShadowPictureTest, AfterTheDeviceReleasedItsResourcesTheShadowIsDrawnAgain) {
  LoadCarOnTheStraight();
  if (HasFatalFailure()) return;
  LowSun(true);
  ExpectShadowOn(Draw(), 1.0f);
  struct Release {
    const char* what;
    bool textures, particles, defaultState, backBuffer;
  };
  const Release releases[] = {{"a lost device", true, true, true, true}, {"lower texture detail", true, false, false, false}};
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  for (const Release& release : releases) {
    SCOPED_TRACE(release.what);
    device.ReleaseDeviceResources(release.textures, release.particles, release.defaultState, release.backBuffer);
    ASSERT_EQ(device.RestoreDeviceResources(), 0) << LastErrorText();
    ExpectShadowOn(Draw(), 1.0f);
  }
}

}  // namespace
