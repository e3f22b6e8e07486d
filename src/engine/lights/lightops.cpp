/*
 * Keeps a scene's lights in four owning lists, one per type, each beside a count of its active
 * lights. Creating and destroying a light both go through SetLightActive, so that the counts
 * follow. Position and direction are stored in the light's own frame; their setters mark what
 * changed, and UpdateLightWorld derives the world values, through the attached instance's matrix
 * when there is one.
 */
#include "engine/lights/lightops.h"

#include <algorithm>
#include <memory>

#include "engine/boundedname.h"
#include "engine/instances/instance.h"
#include "foundation/math/matrix4.h"
#include "foundation/text/lasterror.h"
#include "foundation/text/textutil.h"

namespace {

constexpr float kByteScale = 0.003921569f;  // 1 / 255

OwnedList<Light>* ListOf(Scene& scene, std::int32_t type) {
  switch (type) {
    case Light::kDirectional: return &scene.directionalLights;
    case Light::kOmni: return &scene.omniLights;
    case Light::kSpot: return &scene.spotLights;
    case Light::kVolume: return &scene.volumeLights;
    default: return nullptr;
  }
}

std::int32_t* ActiveCountOf(Scene& scene, std::int32_t type) {
  switch (type) {
    case Light::kDirectional: return &scene.directionalLightCount;
    case Light::kOmni: return &scene.omniLightCount;
    case Light::kSpot: return &scene.spotLightCount;
    case Light::kVolume: return &scene.volumeLightCount;
    default: return nullptr;
  }
}

// The colour and intensity of kinds 1 to 3; null for other kinds.
template <class L>
auto ColourOf(L& light, std::int32_t kind) -> decltype(&light.colour1) {
  decltype(&light.colour1) colours[3] = {&light.colour1, &light.colour2, &light.colour3};
  return kind >= 1 && kind <= 3 ? colours[kind - 1] : nullptr;
}

template <class L>
auto IntensityOf(L& light, std::int32_t kind) -> decltype(&light.intensity1) {
  decltype(&light.intensity1) values[3] = {&light.intensity1, &light.intensity2, &light.intensity3};
  return kind >= 1 && kind <= 3 ? values[kind - 1] : nullptr;
}

}  // namespace

// A null scene ends in the same error as an unknown type; nothing is made then and out is left as
// it was.
int CreateLight(Scene* scene, Light** out, const char* name, std::int32_t type, std::uint32_t flags) {
  ClearError();
  OwnedList<Light>* list = scene != nullptr ? ListOf(*scene, type) : nullptr;
  if (list == nullptr) {
    SetError(kEngineError, "Unknown light type %d for light %s", type, name != nullptr ? name : "");
    return -1;
  }
  // A default light at the front gives way to the new one; otherwise FirstDirectionalLight would
  // go on returning the default.
  if (type == Light::kDirectional && !list->empty() && StrIEqual(list->front()->name, Scene::kDefaultLightName))
    DestroyLight(scene, list->front().get());
  auto made = std::make_unique<Light>();
  Light* light = made.get();
  CopyBoundedName(light->name, name);
  // Type and scene must be set before SetLightActive, which uses both to find the count.
  light->type = type;
  light->scene = scene;
  list->push_back(std::move(made));
  if ((flags & Light::kActive) != 0) SetLightActive(*light, true);
  if ((flags & Light::kCastsShadow) != 0) SetLightCastShadow(*light, true);
  if (out != nullptr) *out = light;
  return 0;
}

void DestroyLight(Scene* scene, Light* light) {
  if (scene == nullptr || light == nullptr) return;
  // Switching off first takes the light out of the active count, which would otherwise stay one
  // too high.
  SetLightActive(*light, false);
  OwnedList<Light>* list = ListOf(*scene, light->type);
  if (list == nullptr) return;
  std::erase_if(*list, [light](const std::unique_ptr<Light>& entry) { return entry.get() == light; });
}

// Goes through DestroyLight to keep the counts right; each call erases the last entry, which ends
// the inner loop.
void DestroySceneLights(Scene& scene) {
  for (std::int32_t type : {Light::kDirectional, Light::kOmni, Light::kSpot, Light::kVolume}) {
    OwnedList<Light>& list = *ListOf(scene, type);
    while (!list.empty()) DestroyLight(&scene, list.back().get());
  }
}

// Type 0 searches all four lists in the order below, so of two lights with one name the
// directional one is found before the omni one.
Light* FindLight(Scene& scene, const char* name, std::int32_t type) {
  if (name == nullptr) return nullptr;
  for (std::int32_t listType : {Light::kDirectional, Light::kOmni, Light::kSpot, Light::kVolume}) {
    if (type != 0 && type != listType) continue;
    for (const std::unique_ptr<Light>& light : *ListOf(scene, listType))
      if (StrIEqual(light->name, name)) return light.get();
  }
  return nullptr;
}

Light* FirstDirectionalLight(Scene& scene) {
  return scene.directionalLights.empty() ? nullptr : scene.directionalLights.front().get();
}

void SetLightActive(Light& light, bool on) {
  // Only a real change passes, so repeated calls cannot count a light twice and the toggle below
  // always lands on the wanted state.
  if (((light.flags & Light::kActive) != 0) == on) return;
  light.flags ^= Light::kActive;
  if (light.scene == nullptr) return;
  if (std::int32_t* count = ActiveCountOf(*light.scene, light.type)) *count += on ? 1 : -1;
  if (light.type == Light::kOmni) light.scene->flags |= Scene::kOmniLightSwitched;
  if (light.type == Light::kSpot) light.scene->flags |= Scene::kSpotLightSwitched;
}

void SetLightCastShadow(Light& light, bool on) {
  light.flags = on ? light.flags | Light::kCastsShadow : light.flags & ~Light::kCastsShadow;
}

// 255 gives about 1.0 and 128 about 0.502. Values are not clamped, so 510 gives about 2.0. A kind
// outside 1 to 3 changes nothing.
void SetLightColor(Light& light, std::int32_t kind, std::int32_t r, std::int32_t g, std::int32_t b) {
  ColourValue* colour = ColourOf(light, kind);
  if (colour == nullptr) return;
  colour->r = static_cast<float>(r) * kByteScale;
  colour->g = static_cast<float>(g) * kByteScale;
  colour->b = static_cast<float>(b) * kByteScale;
  light.flags |= Light::kColourChanged;
}

void SetLightColorPacked(Light& light, std::int32_t kind, std::uint32_t rgb) {
  // 0xFF8000 splits into 255, 128 and 0; bits above the low 24 are ignored.
  SetLightColor(light, kind, static_cast<std::int32_t>(rgb >> 16 & 0xFF), static_cast<std::int32_t>(rgb >> 8 & 0xFF),
                static_cast<std::int32_t>(rgb & 0xFF));
}

void SetLightIntensity(Light& light, std::int32_t kind, float value) {
  float* intensity = IntensityOf(light, kind);
  if (intensity == nullptr) return;
  *intensity = value;
  light.flags |= Light::kColourChanged;
}

// Gives the colour scaled by its intensity, not the stored one: red 0.5 at intensity 2 comes back
// as 1.0. Writing the result back as the colour would apply the intensity twice. An unknown kind
// has intensity 0 and gives zeros.
void GetLightColor(const Light& light, std::int32_t kind, float* r, float* g, float* b) {
  const ColourValue* colour = ColourOf(light, kind);
  const float intensity = GetLightIntensity(light, kind);
  const ColourValue value = colour != nullptr ? *colour : ColourValue{};
  if (r != nullptr) *r = value.r * intensity;
  if (g != nullptr) *g = value.g * intensity;
  if (b != nullptr) *b = value.b * intensity;
}

float GetLightIntensity(const Light& light, std::int32_t kind) {
  const float* intensity = IntensityOf(light, kind);
  return intensity != nullptr ? *intensity : 0.0f;
}

void SetLightPosition(Light& light, float x, float y, float z) {
  light.position = {x, y, z};
  light.flags |= Light::kPositionChanged;
  UpdateLightWorld(light, nullptr, false);
}

void SetLightDirection(Light& light, float x, float y, float z) {
  light.direction = {x, y, z};
  light.direction.NormaliseSafe();
  light.flags |= Light::kDirectionChanged;
  UpdateLightWorld(light, nullptr, false);
}

void SetLightRange(Light& light, float range) { light.range = range; }
void SetLightHotspot(Light& light, float radians) { light.hotspot = radians; }

// Takes the plane as ax + by + cz = d and stores d negated, so d = 10 is held as -10 and the four
// values sum to zero on the plane. An index outside 0 to 5 is ignored.
void SetLightPlane(Light& light, std::int32_t index, float a, float b, float c, float d) {
  if (index < 0 || index >= 6) return;
  float* plane = light.planes[index];
  plane[0] = a;
  plane[1] = b;
  plane[2] = c;
  plane[3] = -d;
}

Vector3 GetLightWorldPosition(const Light& light) { return light.worldPosition; }
Vector3 GetLightWorldDirection(const Light& light) { return light.worldDirection; }
float GetLightRange(const Light& light) { return light.range; }
float GetLightHotspot(const Light& light) { return light.hotspot; }

// An attached instance's matrix replaces the one passed in. Only parts marked as changed are
// worked out, and the marks are left set here. When the instance moves but the light's own values
// carry no mark, force is needed to follow it.
void UpdateLightWorld(Light& light, const Matrix4* matrix, bool force) {
  if (light.attachedInstance != nullptr) matrix = &light.attachedInstance->worldMatrix.m;
  const bool moved = force || (light.flags & Light::kPositionChanged) != 0;
  const bool turned = force || (light.flags & Light::kDirectionChanged) != 0;
  if (matrix == nullptr) {
    if (moved) light.worldPosition = light.position;
    if (turned) light.worldDirection = light.direction;
    return;
  }
  if (moved) Matrix4::TransformPoint(light.position, light.worldPosition, *matrix);
  if (turned) Matrix4::TransformNormal(light.direction, light.worldDirection, *matrix);
}

// Has to run before the instance is freed. The lights stay in the scene and keep their last world
// values until the next update.
void DetachLights(Scene& scene, const Instance* instance) {
  if (instance == nullptr) return;
  for (OwnedList<Light>* list : {&scene.directionalLights, &scene.omniLights, &scene.spotLights, &scene.volumeLights})
    for (const std::unique_ptr<Light>& light : *list)
      if (light->attachedInstance == instance) light->attachedInstance = nullptr;
}
