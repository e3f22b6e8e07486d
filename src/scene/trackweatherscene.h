#pragma once
// What the weather changes in the loaded track scene: its fog, its ambient
// colour, the sun (the scene's first directional light) and the night
// lights (its omni lights named "NIGHTLIGHT..."). Without a track scene it
// does nothing, like the plain form; the sky box, clouds and shadows
// stay with the plain form until the scene holds them.
#include <cstdint>

#include "world/weather/weatherscene.h"

class VidMan;
struct Light;
struct Scene;

class TrackWeatherScene final : public WeatherScene {
 public:
  explicit TrackWeatherScene(VidMan& vidMan) : vidMan_(vidMan) {}

  FogValues GetFog() override;
  void SetFog(const FogValues& fog) override;
  void SetAmbientColor(std::uint32_t rgb) override;
  void SetFogColor(std::uint32_t rgb) override;
  // The direction is where the light travels; a changed sun relights the
  // materials in the next frame.
  void SetSunLight(const Vector3& direction, std::uint32_t rgb) override;
  std::int32_t NightLightCount() override;
  const char* NightLightName(std::int32_t n) override;
  void SetNightLight(std::int32_t n, bool on) override;

 private:
  Light* NightLight(std::int32_t n);

  VidMan& vidMan_;
  // The sun last given, and to which scene.
  const Scene* sunScene_ = nullptr;
  Vector3 sunDirection_;
  std::uint32_t sunColour_ = 0;
};
