#pragma once
// The mirrors of the program registers and the change detectors that let the
// device skip uploads: 256 vertex registers (vc), 8 pixel registers (pc) and
// the integer register i0 the light loop reads.
#include <cstdint>

#include "foundation/math/vector3.h"

struct DeviceSection;
struct Material;
struct Scene;
struct View;

// A light as the light registers take it.
struct ConstantLight {
  Vector3 position;
  float range = 1.0f;
  float colour[3] = {};  // colour times intensity
  Vector3 direction;
  float coneAngle = 0.0f;  // radians
};

struct ShaderConstantState {
  static constexpr int kVertexRegisters = 256;
  static constexpr int kPixelRegisters = 8;
  // Registers the device writes.
  static constexpr int kViewProjection = 0;  // c0-c3
  static constexpr int kWorld = 4;           // c4-c7
  static constexpr int kEye = 8;
  static constexpr int kFog = 9;
  static constexpr int kObjectDirection = 11;
  static constexpr int kMaterialBlock = 12;  // c12-c15
  static constexpr int kViewMatrix = 16;     // c16-c19
  static constexpr int kCameraMatrix = 20;   // c20-c23, transposed
  // A projector's or shadow object's registers take the view's places.
  static constexpr int kObjectMatrix = 16;      // c16-c19
  static constexpr int kObjectViewMatrix = 20;  // c20-c23
  static constexpr int kSecondViewMatrix = 24;  // c24-c27
  static constexpr int kProjector = 28;      // c28-c31
  static constexpr int kLightPositions = 72;
  static constexpr int kLightColours = 80;
  static constexpr int kInstanceLightColours = 84;
  static constexpr int kLightDirections = 88;
  static constexpr int kLoopLightColours = 136;
  static constexpr int kMaxLights = 8;

  float vertex[kVertexRegisters][4] = {};
  float pixel[kPixelRegisters][4] = {};
  std::int32_t integer[4] = {};
  std::int32_t vertexLevel = 8;
  std::int32_t pixelLevel = 1024;
  // Change detectors: what the last uploads were made for.
  Scene* scene = nullptr;
  View* view = nullptr;
  const void* instance = nullptr;
  Material* material = nullptr;
  const void* projection = nullptr;
  bool lightsCleared = false;
  // The scene's shadow brightness (0..1) of the last scene constants.
  float shadowBrightness = 0.0f;
  // The current light's direction (none: zero).
  Vector3 lightDirection;

  void ClearMirrors() {
    for (auto& r : vertex) r[0] = r[1] = r[2] = r[3] = 0.0f;
    for (auto& r : pixel) r[0] = r[1] = r[2] = r[3] = 0.0f;
    integer[0] = integer[1] = integer[2] = integer[3] = 0;
  }
  void ForgetCurrent() {
    scene = nullptr;
    view = nullptr;
    instance = nullptr;
    material = nullptr;
    projection = nullptr;
  }
};
