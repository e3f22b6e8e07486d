#pragma once
// A projector of the scene: a texture thrown onto the sections it falls on,
// blended with its own pair. The scene engine fills and owns it and rebuilds
// its section list when the device asks.
#include <cstdint>
#include <vector>

#include "foundation/engine/projectionobject.h"

struct DeviceSection;
struct Shader;
struct Surface;

struct ProjectorInstance {
  static constexpr std::uint32_t kStaticReceivers = 0x200000;
  static constexpr std::uint32_t kDynamicReceivers = 0x800000;
  static constexpr std::uint32_t kDrawn = 0x40000;
  // Kinds: which of the scene's receiver sets it falls on.
  static constexpr std::int32_t kFirstSetKind = 0x4000000;
  static constexpr std::int32_t kSecondSetKind = 1024;

  std::uint32_t flags = 0;
  std::int32_t kind = kFirstSetKind;
  float sortDistance = 0.0f;
  Shader* shader = nullptr;
  // The frame of its texture.
  Surface* texture = nullptr;
  std::int32_t sourceBlend = 2;
  std::int32_t destBlend = 1;
  ProjectionObject projection;
  std::vector<DeviceSection*> sections;
};
