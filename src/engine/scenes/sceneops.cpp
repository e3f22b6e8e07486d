/*
 * Keeps a scene's fog, ambient, mirror and grouping settings within their rules as they are
 * written into the scene record. A fog setter that accepts its value also raises kFogChanged, and
 * one that refuses leaves both value and flag alone. Nothing here lowers that flag again.
 */
#include "engine/scenes/sceneops.h"

#include <cmath>

#include "engine/colourbyte.h"
#include "foundation/base/trace.h"

namespace {

constexpr float kByteScale = 1.0f / 255.0f;

// Maps 0 to 0.0 and 255 to 1.0 without clamping, so inputs outside 0..255 give floats outside
// 0..1.
ColourValue FromBytes(std::int32_t r, std::int32_t g, std::int32_t b) {
  return {static_cast<float>(r) * kByteScale, static_cast<float>(g) * kByteScale, static_cast<float>(b) * kByteScale,
          0.0f};
}

std::uint32_t ToByte(float v) { return ColourByte(v); }

}  // namespace

void SetAmbientColor(Scene& scene, std::int32_t r, std::int32_t g, std::int32_t b) {
  scene.ambient = FromBytes(r, g, b);
  scene.ambientPacked = ToByte(scene.ambient.r) << 16 | ToByte(scene.ambient.g) << 8 | ToByte(scene.ambient.b);
}

void SetFogColor(Scene& scene, std::int32_t r, std::int32_t g, std::int32_t b) {
  scene.fogColour = FromBytes(r, g, b);
  scene.flags |= Scene::kFogChanged;
}

void SetFogIn(Scene& scene, float distance) {
  if (distance < 0.0f) return;
  scene.fogIn = distance;
  scene.flags |= Scene::kFogChanged;
}

void SetFogOut(Scene& scene, float distance) {
  // With fogIn at 100, a distance of 40 is stored as 100. fmax also turns a NaN distance into
  // fogIn.
  scene.fogOut = std::fmax(distance, scene.fogIn);
  scene.flags |= Scene::kFogChanged;
}

void SetFogDensity(Scene& scene, float density) {
  // The negated range test also refuses NaN, for which both comparisons are false.
  if (!(density >= 0.0f && density <= 1.0f)) return;
  scene.fogDensity = density;
  scene.flags |= Scene::kFogChanged;
}

void SetFogType(Scene& scene, std::int32_t mode) {
  scene.fogMode = mode;
  scene.flags |= Scene::kFogChanged;
}

float GetFogIn(const Scene& scene) { return scene.fogIn; }
float GetFogOut(const Scene& scene) { return scene.fogOut; }
float GetFogDensity(const Scene& scene) { return scene.fogDensity; }
std::int32_t GetFogType(const Scene& scene) { return scene.fogMode; }

std::uint32_t GetFogColorPacked(const Scene& scene) {
  return ToByte(scene.fogColour.r) << 16 | ToByte(scene.fogColour.g) << 8 | ToByte(scene.fogColour.b);
}

void SetReflectionPlane(Scene& scene, float a, float b, float c, float d) {
  const float length = std::sqrt(a * a + b * b + c * c);
  // The finite test keeps an overflowed or NaN length from being divided by.
  if (length > 0.0f && std::isfinite(length)) {
    scene.flags |= Scene::kReflectionPlaneSet;
    scene.reflectionPlane = {a / length, b / length, c / length, d};
  } else {
    // A plane needs a normal; only d, or nothing, clears the plane.
    if (d != 0.0f) TRACE(1, "Scene reflection plane without a normal ignored");
    scene.flags &= ~Scene::kReflectionPlaneSet;
    scene.reflectionPlane = {};
  }
  // Runs after either branch, so the matrix cannot keep describing a former plane.
  Matrix4::Reflection(scene.reflectionPlane, scene.reflectionMatrix);
}

void SetGroupMethod(Scene& scene, std::uint32_t method) {
  // Both bits go first, so a method naming neither turns grouping off; the mask below keeps stray
  // bits of method out of the other scene flags.
  scene.flags &= ~(Scene::kLinkSingle | Scene::kDynamicGroups);
  scene.flags |= method & (Scene::kLinkSingle | Scene::kDynamicGroups);
}
