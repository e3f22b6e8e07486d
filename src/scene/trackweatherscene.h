#pragma once
// What the weather changes in the loaded track scene: its fog, its ambient
// colour, the sun (the scene's first directional light), the night lights
// (its omni lights named "NIGHTLIGHT...") and the glow of its "NIGHT_"
// materials, the sky's frames, and the sky box and cloud instances: found by
// name, placed round the camera, shown or hidden, their vertex colours and
// scrolling textures, and the scene's shadow direction, strength and
// shadow bits. Without a track scene it does nothing, like the plain form.
#include <cstdint>
#include <vector>

#include "world/weather/weatherscene.h"

class VidMan;
struct Instance;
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
  // The common shadow direction, the shadows' strength (0..1) and, without
  // rebuild, the sun's turn forgotten so that kept maps stay.
  void SetShadows(const Vector3& direction, float strength, bool rebuild) override;
  // The scene's four shadow bits (0xF0000) become the given ones; none on a
  // scene loaded without a shadow projection shader.
  void SetStaticShadowBits(std::uint32_t bits) override;
  std::int32_t NightLightCount() override;
  const char* NightLightName(std::int32_t n) override;
  void SetNightLight(std::int32_t n, bool on) override;
  // Night: every material whose name holds "NIGHT_" glows white, by day none;
  // the engine's global draw mask shows the night-only things instead of the
  // day-only ones (and back by day), with or without a scene.
  void SetNight(bool night) override;
  // The "SKY" instance shows the frame with the "SKY" material's first stage
  // at the opacity; nothing without either.
  void SetSkyFrame(std::int32_t frame, float opacity) override;

  // Instances by handle: handles stay good while the same scene is loaded.
  std::int32_t FindInstance(const char* name, std::int32_t under) override;
  void FindInstancesByPrefix(const char* prefix, std::vector<std::int32_t>& out) override;
  Vector3 InstancePosition(std::int32_t instance) override;
  void MoveInstance(std::int32_t instance, const Vector3& position) override;
  void ShowInstance(std::int32_t instance, bool show) override;
  bool InstanceXRange(std::int32_t instance, float& low, float& high) override;
  std::int32_t VertexCount(std::int32_t instance) override;
  float VertexX(std::int32_t instance, std::int32_t vertex) override;
  std::uint32_t VertexColor(std::int32_t instance, std::int32_t vertex) override;
  void SetVertexColor(std::int32_t instance, std::int32_t vertex, std::uint32_t argb) override;
  void ScrollTexture(std::int32_t instance, float du, float dv) override;
  bool HasMaterial(const char* name) override;
  // The current camera's position in the views' convention (its world
  // position negated), or the origin without a current camera.
  Vector3 CameraPosition() override;

 private:
  Light* NightLight(std::int32_t n);
  // The instance of a handle, null for an unknown one or after the scene
  // changed; the handle of an instance, new ones added.
  Instance* InstanceOf(std::int32_t handle);
  std::int32_t HandleOf(Instance* instance);
  // The handles' table, emptied when another scene is loaded.
  void FollowScene();

  VidMan& vidMan_;
  // The sun last given, and to which scene.
  const Scene* sunScene_ = nullptr;
  Vector3 sunDirection_;
  std::uint32_t sunColour_ = 0;
  // Found instances by handle, and the scene load they belong to.
  std::vector<Instance*> instances_;
  const Scene* instancesScene_ = nullptr;
  std::uint32_t instancesLoad_ = 0;
};
