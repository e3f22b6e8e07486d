#pragma once
// A reflection mapper: renders reflecting instances into a texture that
// reflective materials sample (a planar mirror, one environment view or a
// six-face environment map). The materials see the surface their
// render-source stages sample and the count of materials using it.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/engine/enginetimer.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/math/enginematrix.h"
#include "foundation/math/vector3.h"

struct Surface;
struct Texture;

struct ReflectionMapper {
  static constexpr std::uint32_t kActive = 0x1;
  static constexpr std::uint32_t kDrawn = 0x2;
  static constexpr std::uint32_t kTargetAllocated = 0x4;
  static constexpr std::uint32_t kPlanar = 0x10;
  static constexpr std::uint32_t kSpherical = 0x20;
  static constexpr std::uint32_t kCubic = 0x40;
  static constexpr std::uint32_t kTypeBits = 0x70;
  static constexpr std::uint32_t kSceneDrawn = 0x80;
  static constexpr std::uint32_t kTrackingMoves = 0x100;
  static constexpr std::uint32_t kRedrawAlways = 0x200;
  static constexpr std::uint32_t kBorderedFaces = 0x1000;
  static constexpr int kNameSize = 32;
  static constexpr std::uint32_t kReflectMeshes = 0x8000000;

  std::uint32_t flags = 0;
  char name[kNameSize] = {};
  std::int32_t index = 0;
  std::int32_t viewCount = 6;
  std::int32_t textureSize = 128;
  float updateRate = 1.0f;
  float staticSwitch = 100.0f;
  Vector3 position;
  Vector3 angles;
  float reach = 0.0f;
  std::uint32_t meshMask = kReflectMeshes;
  std::unique_ptr<EngineTimer> timer;
  // The mapper's own views, in no view list (one, or six faces).
  std::vector<std::unique_ptr<View>> views;
  // The one-frame render target, listed in the engine's texture list.
  Texture* target = nullptr;
  Instance* trackingInstance = nullptr;
  EngineMatrix textureMatrix;
  std::vector<Instance*> reflectors;
  // Materials taking the target as their render source.
  std::int32_t useCount = 0;
  // What render-source stages sample: the target once allocated.
  Surface* surface = nullptr;
};
