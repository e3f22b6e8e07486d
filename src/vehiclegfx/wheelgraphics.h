#pragma once
// One wheel of a car's graphics: its tyre and spindle parts, how it turns
// and glows, and what the suspension and the surface effects read of it.
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/math/vector3.h"
#include "vehiclegfx/graphicspart.h"

struct Instance;
struct Mesh;

struct WheelGraphics {
  static constexpr float kUnloadedWidthFactor = 0.25f;
  static constexpr float kWidthScale = 0.3675f;

  Vector3 tyreMin;
  Vector3 tyreMax;
  float widthFactor = kUnloadedWidthFactor;
  std::array<float, 2> effectLevels{};
  std::int32_t effectKind = 0;
  GraphicsPart tyre;
  GraphicsPart spindle;
  // The spindle's steer angle last turned to.
  float steer = 0.0f;
  float camber = 0.0f;
  float spin = 0.0f;
  Vector3 rest;
  std::array<Mesh*, 2> glowMeshes{};
  float glowLevel = 0.0f;
  float appliedGlowLevel = -1.0f;
  std::int32_t spinLevel = -1;
  // One vertex of the suspension that follows the wheel: where it rests (in
  // its instance's frame), where it sits from the tyre (in the tyre's
  // frame) and how much it follows (0..1).
  struct SuspensionVertex {
    std::uint8_t* bytes = nullptr;
    Vector3 rest;
    Vector3 fromTyre;
    float weight = 0.0f;
  };
  Instance* suspension = nullptr;
  Mesh* suspensionMesh = nullptr;
  std::vector<SuspensionVertex> suspensionVertices;
  float restDepth = 0.0f;
  std::array<float, 2> suspensionConnection{0.0f, 1.0f};
  // The rim's radius as the car's tyres give it.
  float rimRadius = 0.0f;

  void Reset() { *this = WheelGraphics{}; }
};
