/*
 * Passes the weather's fog, ambient, sun, shadow and night light values on to the scene the video
 * manager holds at the moment of the call. The scene pointer is read afresh each time, so the
 * setters do nothing while none is loaded. The last sun is remembered to skip repeated values,
 * whereas night lights are looked up by name on each call and numbered by their order among the
 * omni lights.
 */
#include "scene/trackweatherscene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/lights/lightops.h"
#include "engine/scenes/sceneops.h"
#include "engine/shadows/shadowops.h"
#include "foundation/engine/scenerecords.h"
#include "scene/vidman.h"

namespace {

constexpr const char* kNightLightPrefix = "NIGHTLIGHT";
constexpr std::int32_t kMainColour = 1;

// For 0x204060 the shifts 16, 8 and 0 give 32, 64 and 96; a top byte, if present, is ignored.
std::int32_t Channel(std::uint32_t rgb, int shift) { return static_cast<std::int32_t>((rgb >> shift) & 0xFF); }

bool IsNightLight(const Light& light) {
  return std::strncmp(light.name, kNightLightPrefix, std::strlen(kNightLightPrefix)) == 0;
}

}  // namespace

FogValues TrackWeatherScene::GetFog() {
  const Scene* scene = vidMan_.scene;
  if (scene == nullptr) return {};
  return {GetFogIn(*scene), GetFogOut(*scene), GetFogDensity(*scene)};
}

void TrackWeatherScene::SetFog(const FogValues& fog) {
  Scene* scene = vidMan_.scene;
  if (scene == nullptr) return;
  SetFogIn(*scene, fog.start);
  SetFogOut(*scene, fog.end);
  SetFogDensity(*scene, fog.density);
}

void TrackWeatherScene::SetAmbientColor(std::uint32_t rgb) {
  if (Scene* scene = vidMan_.scene) ::SetAmbientColor(*scene, Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0));
}

void TrackWeatherScene::SetFogColor(std::uint32_t rgb) {
  if (Scene* scene = vidMan_.scene) ::SetFogColor(*scene, Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0));
}

void TrackWeatherScene::SetSunLight(const Vector3& direction, std::uint32_t rgb) {
  Scene* scene = vidMan_.scene;
  Light* sun = scene != nullptr ? FirstDirectionalLight(*scene) : nullptr;
  // The weather sets the sun every frame; only a change relights.
  if (sun == nullptr || (scene == sunScene_ && direction == sunDirection_ && rgb == sunColour_)) return;
  // The scene is remembered with the values, so a different scene gets its sun even when direction
  // and colour are unchanged.
  sunScene_ = scene;
  sunDirection_ = direction;
  sunColour_ = rgb;
  SetLightDirection(*sun, direction.x, direction.y, direction.z);
  SetLightColorPacked(*sun, kMainColour, rgb);
}

void TrackWeatherScene::SetShadows(const Vector3& direction, float strength, bool rebuild) {
  Scene* scene = vidMan_.scene;
  if (scene == nullptr) return;
  SetSceneShadowDirection(*scene, direction);
  // A NaN or infinite strength leaves the previous factor in place; 1.4 becomes 1.
  if (std::isfinite(strength)) scene->shadowFactor = std::clamp(strength, 0.0f, 1.0f);
  // Between update frames kept maps stay: the sun's turn is not news.
  if (!rebuild)
    if (Light* sun = FirstDirectionalLight(*scene)) sun->flags &= ~Light::kDirectionChanged;
}

void TrackWeatherScene::SetStaticShadowBits(std::uint32_t bits) {
  Scene* scene = vidMan_.scene;
  if (scene == nullptr) return;
  // A device without the shadow projection (the null device) loaded the
  // scene without shadows; the weather does not turn them on there.
  if (scene->shadowProject[0] == nullptr) bits = 0;
  // Flags outside the mask survive and stray bits of the argument are dropped: with mask 0xF0000,
  // flags 0x50003 and bits 0x20001 give 0x20003.
  scene->flags = (scene->flags & ~Scene::kAnyShadows) | (bits & Scene::kAnyShadows);
}

Light* TrackWeatherScene::NightLight(std::int32_t n) {
  Scene* scene = vidMan_.scene;
  if (scene == nullptr || n < 0) return nullptr;
  // The countdown moves on night lights alone, because the name test comes first. With n = 1 over
  // NIGHTLIGHT_A, LAMP, NIGHTLIGHT_B, the first lowers n to 0, LAMP is passed over and
  // NIGHTLIGHT_B is returned.
  for (auto& light : scene->omniLights)
    if (IsNightLight(*light) && n-- == 0) return light.get();
  return nullptr;
}

std::int32_t TrackWeatherScene::NightLightCount() {
  const Scene* scene = vidMan_.scene;
  if (scene == nullptr) return 0;
  std::int32_t count = 0;
  for (const auto& light : scene->omniLights) count += IsNightLight(*light) ? 1 : 0;
  return count;
}

// The pointer is the light's own name, not a copy, so it must not be kept once the scene is
// unloaded. A number out of range gives an empty string.
const char* TrackWeatherScene::NightLightName(std::int32_t n) {
  const Light* light = NightLight(n);
  return light != nullptr ? light->name : "";
}

void TrackWeatherScene::SetNightLight(std::int32_t n, bool on) {
  if (Light* light = NightLight(n)) SetLightActive(*light, on);
}
