// The weather's changes reach the track scene: fog and ambient through the
// scene's setters, the sun as its first directional light (a change marks it
// once, a repeat does not), the night lights by their names' order among
// the omni lights, the glow of the "NIGHT_" materials, and the sky box and
// its cloud layers placed round the camera by the weather's own sky step.
// Without a track scene nothing is touched.
#include <gtest/gtest.h>

#include <string>

#include "app/services/camera.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/lights/lightops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "foundation/base/link.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/engine/scenerecords.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/trackweatherscene.h"
#include "scene/vidman.h"
#include "world/weather/skyclouds.h"

namespace {

class TrackWeatherSceneTest : public ::testing::Test {
 protected:
  TrackWeatherSceneTest() { vidMan.scene = &scene; }
  ~TrackWeatherSceneTest() override {
    vidMan.scene = nullptr;
    DestroySceneLights(scene);
  }

  Light* AddOmni(const char* name) {
    Light* light = nullptr;
    EXPECT_EQ(CreateLight(&scene, &light, name, Light::kOmni, 0), 0);
    return light;
  }

  Scene scene;
  VidMan vidMan;
  TrackWeatherScene weather{vidMan};
};

TEST_F(TrackWeatherSceneTest, FogAndAmbientGoToTheScene) {
  weather.SetFog({200.0f, 900.0f, 0.25f});
  const FogValues fog = weather.GetFog();
  EXPECT_EQ(fog.start, 200.0f);
  EXPECT_EQ(fog.end, 900.0f);
  EXPECT_EQ(fog.density, 0.25f);
  weather.SetAmbientColor(0xFF0080);
  EXPECT_FLOAT_EQ(scene.ambient.r, 1.0f);
  EXPECT_FLOAT_EQ(scene.ambient.g, 0.0f);
  EXPECT_NEAR(scene.ambient.b, 128.0f / 255.0f, 1e-6f);
}

TEST_F(TrackWeatherSceneTest, TheSunIsTheFirstDirectionalLightAndOnlyAChangeMarksIt) {
  Light* sun = FirstDirectionalLight(scene);
  if (sun == nullptr) {
    ASSERT_EQ(CreateLight(&scene, &sun, "SUN", Light::kDirectional, 0), 0);
  }
  sun->flags &= ~Light::kChangeBits;
  weather.SetSunLight({0.0f, -1.0f, 0.0f}, 0x804020);
  EXPECT_NE(sun->flags & Light::kChangeBits, 0u);
  EXPECT_EQ(sun->direction, (Vector3{0.0f, -1.0f, 0.0f}));
  float r = 0.0f, g = 0.0f, b = 0.0f;
  GetLightColor(*sun, 1, &r, &g, &b);
  EXPECT_NEAR(r, 128.0f / 255.0f, 1e-6f);
  sun->flags &= ~Light::kChangeBits;
  weather.SetSunLight({0.0f, -1.0f, 0.0f}, 0x804020);
  EXPECT_EQ(sun->flags & Light::kChangeBits, 0u) << "the same sun again relights nothing";
}

TEST_F(TrackWeatherSceneTest, NightLightsAreTheOmniLightsNamedForTheNight) {
  AddOmni("NIGHTLIGHT01");
  AddOmni("PITLAMP");
  Light* second = AddOmni("NIGHTLIGHT02");
  ASSERT_EQ(weather.NightLightCount(), 2);
  EXPECT_EQ(std::string(weather.NightLightName(1)), "NIGHTLIGHT02");
  EXPECT_EQ(std::string(weather.NightLightName(2)), "");
  const bool wasOn = (second->flags & Light::kActive) != 0;
  weather.SetNightLight(1, !wasOn);
  EXPECT_EQ((second->flags & Light::kActive) != 0, !wasOn);
  weather.SetNightLight(-1, true);  // no such light: nothing happens
}

TEST_F(TrackWeatherSceneTest, WithoutATrackSceneNothingIsTouched) {
  vidMan.scene = nullptr;
  weather.SetSunLight({1.0f, 0.0f, 0.0f}, 0xFFFFFF);
  weather.SetFog({1.0f, 2.0f, 0.5f});
  EXPECT_EQ(weather.NightLightCount(), 0);
  EXPECT_EQ(std::string(weather.NightLightName(0)), "");
}

// A camera standing where the test puts it (world coordinates).
class StandingCamera : public CamManService {
 public:
  bool CurrentCameraPosition(float (&position)[3]) const override {
    position[0] = at.x, position[1] = at.y, position[2] = at.z;
    return true;
  }
  Vector3 at;
};

class TrackSkyTest : public TrackWeatherSceneTest {
 protected:
  TrackSkyTest() {
    EXPECT_EQ(CreateInstance(&scene, &sky, "SKYBOXI", nullptr, 0, kCreateMoveable), 0);
    EXPECT_EQ(CreateInstance(&scene, &clouds, "CLOUDS", nullptr, 0, kCreateMoveable), 0);
    AttachInstance(*sky, *clouds);
    SetInstancePosition(*sky, 10.0f, 0.0f, -5.0f);
    SetInstancePosition(*clouds, 0.0f, 600.0f, 0.0f);
  }
  ~TrackSkyTest() override {
    for (auto* list : {&scene.moveableInstances, &scene.staticInstances})
      while (!list->empty()) ReleaseInstance(*list->front());
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
  }

  Vector3 Position(const Instance& instance) const { return instance.transform.position; }

  Instance* sky = nullptr;
  Instance* clouds = nullptr;
  StandingCamera camera;
  LinkRegistration<CamManService> cameraLink{camera};
  LinkRegistration<WeatherScene> sceneLink{weather};
  PlayerFileItems items;
  LinkRegistration<PlayerFileItems> itemsLink{items};
  SkyClouds skyClouds;
};

TEST_F(TrackSkyTest, TheSkyBoxFollowsTheCameraByItsPositioningAndTheCloudsKeepTheirHeightAboveIt) {
  items.skyboxPositioning.value = 0.5f;
  skyClouds.FindInstances();
  ASSERT_NE(skyClouds.skyBox.instance, SkyClouds::kNone);
  ASSERT_NE(skyClouds.clouds.instance, SkyClouds::kNone);
  camera.at = {100.0f, 5.0f, -40.0f};
  skyClouds.Update(0.0f, 0.0f, false);
  const Vector3 first = Position(*sky);
  camera.at = {300.0f, 8.0f, 60.0f};
  skyClouds.Update(0.0f, 0.0f, false);
  const Vector3 second = Position(*sky);
  // Half the camera's move across the ground, none of its climb.
  EXPECT_FLOAT_EQ(second.x - first.x, 100.0f);
  EXPECT_FLOAT_EQ(second.z - first.z, 50.0f);
  EXPECT_FLOAT_EQ(second.y, 0.0f);
  EXPECT_FLOAT_EQ(second.x, 10.0f + 0.5f * 300.0f);
  EXPECT_FLOAT_EQ(Position(*clouds).y, 600.0f + 8.0f);
  EXPECT_FLOAT_EQ(Position(*clouds).x, 0.0f);
}

TEST_F(TrackSkyTest, HandlesFindShowAndForgetTheScenesInstances) {
  const std::int32_t box = weather.FindInstance("SKYBOXI", -1);
  ASSERT_GE(box, 0);
  EXPECT_EQ(weather.FindInstance("SKYBOXI", -1), box) << "one handle an instance";
  EXPECT_GE(weather.FindInstance("CLOUDS", box), 0);
  EXPECT_EQ(weather.FindInstance("CLOUDS", 99), -1) << "under an unknown handle";
  std::vector<std::int32_t> named;
  weather.FindInstancesByPrefix("CLOUD", named);
  ASSERT_EQ(named.size(), 1u);
  weather.ShowInstance(named[0], false);
  std::int32_t shown = -1, rendered = -1;
  GetInstanceShown(*clouds, &shown, &rendered);
  EXPECT_EQ(shown, 0);
  // Another scene loaded (even at the same place): the old handles find nothing.
  ++vidMan.sceneLoads;
  weather.ShowInstance(named[0], true);
  GetInstanceShown(*clouds, &shown, &rendered);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(weather.InstancePosition(box), Vector3{});
}

TEST_F(TrackSkyTest, TheNightMaterialsGlowOnlyAtNight) {
  auto* lamp = new Material;
  InitMaterialName(*lamp, "PIT_NIGHT_LAMP");
  auto* road = new Material;
  InitMaterialName(*road, "ROAD_ASPHALT");
  GlobalMaterialLibrary().materials.push_back(lamp);
  GlobalMaterialLibrary().materials.push_back(road);
  const auto glow = [](const Material& material) {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    GetMaterialColor(material, kEmissiveColour, r, g, b);
    return r + g + b;
  };
  weather.SetNight(true);
  EXPECT_FLOAT_EQ(glow(*lamp), 3.0f);
  EXPECT_FLOAT_EQ(glow(*road), 0.0f);
  weather.SetNight(false);
  EXPECT_FLOAT_EQ(glow(*lamp), 0.0f);
}

// The weather's night switch swaps the engine's day and night draw bits, so
// a group marked for the day hides at night and one marked for the night
// shows, in every view.
TEST_F(TrackSkyTest, NightSwapsTheDayAndNightDrawBits) {
  const std::uint32_t saved = engineSwitches.visibilityMasks[0];
  Instance dayOnly(nullptr);
  dayOnly.visGroupMask = 512;
  Instance nightOnly(nullptr);
  nightOnly.visGroupMask = 1024;
  weather.SetNight(true);
  EXPECT_FALSE(InstanceInVisGroups(dayOnly, nullptr));
  EXPECT_TRUE(InstanceInVisGroups(nightOnly, nullptr));
  weather.SetNight(false);
  EXPECT_TRUE(InstanceInVisGroups(dayOnly, nullptr));
  EXPECT_FALSE(InstanceInVisGroups(nightOnly, nullptr));
  engineSwitches.visibilityMasks[0] = saved;
}

}  // namespace
