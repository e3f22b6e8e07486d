// The weather's changes reach the track scene: fog and ambient through the
// scene's setters, the sun as its first directional light (a change marks it
// once, a repeat does not), and the night lights by their names' order among
// the omni lights. Without a track scene nothing is touched.
#include <gtest/gtest.h>

#include <string>

#include "engine/lights/lightops.h"
#include "foundation/engine/scenerecords.h"
#include "scene/trackweatherscene.h"
#include "scene/vidman.h"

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

}  // namespace
