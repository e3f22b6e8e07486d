#pragma once
// A projector: a texture thrown onto the scene from a point through its own
// view (headlight beams, lamps' light pools). It is the record the device's
// projector pass draws, with the engine's pose, frustum and collection.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/engine/enginetimer.h"
#include "foundation/engine/projectorinstance.h"
#include "foundation/engine/texturestage.h"
#include "foundation/math/vector3.h"

struct Instance;
struct MeshSection;
struct Scene;
struct View;

// Triangles of one section that a projector falls on, as a triangle list.
struct ProjectorIndexList {
  std::int32_t capacity = 0;
  std::int32_t count = 0;
  std::vector<std::uint16_t> indices;
  MeshSection* section = nullptr;
};

struct Projector : ProjectorInstance {
  static constexpr std::uint32_t kDepthShadow = 0x1;
  static constexpr std::uint32_t kShadow = 0x2;
  static constexpr std::uint32_t kTextureNotOwned = 0x4;
  static constexpr std::uint32_t kTargetFormatBit = 0x8;
  static constexpr std::uint32_t kLoaded = 0x10000;
  static constexpr std::uint32_t kEnabled = 0x20000;
  static constexpr std::uint32_t kCollect = 0x40000;
  static constexpr std::uint32_t kPoseChanged = 0x80000;
  static constexpr std::uint32_t kWholeSections = 0x1000000;
  static constexpr std::uint32_t kSecondList = 0x2000000;
  static constexpr std::uint32_t kMoveable = 0x4000000;
  static constexpr std::uint32_t kAnimated = 0x8000000;
  static constexpr std::uint32_t kAlwaysVisible = 0x10000000;
  static constexpr std::uint32_t kTargetAllocated = 0x40000000;
  static constexpr std::uint32_t kInitialFlags = 0x220000;
  static constexpr int kNameSize = 32;
  static constexpr std::int32_t kGrowBy = 32;

  char name[kNameSize] = {};
  std::int32_t index = 0;
  Vector3 position;
  float nearHalfWidth = 0.0f;
  float nearHalfHeight = 0.0f;
  float nearDistance = 0.0f;
  float farHalfWidth = 0.0f;
  float farHalfHeight = 0.0f;
  float farDistance = 0.0f;
  Vector3 corners[8];
  // Triangle mode's collection, one list per section.
  std::int32_t listCount = 0;
  std::vector<ProjectorIndexList> lists;
  Vector3 origin;
  Vector3 direction{0.0f, -1.0f, 0.0f};
  Vector3 up{0.0f, 0.0f, -1.0f};
  float eyeDistance = 100000.0f;
  float fieldOfView = 1.0f;
  float size = 1.0f;
  float range = 200.0f;
  float lastDistanceSq = 0.0f;
  std::int32_t textureWidth = 128;
  std::int32_t textureHeight = 128;
  std::int32_t textureFrame = 0;
  std::int32_t cacheLevel = -1;
  std::int32_t cacheSlot = -1;
  std::uint32_t receiverMask = 0x400;
  std::unique_ptr<TextureStage> textureStage;
  // The stage a shadow projector renders its map into: its own (freed with
  // it) unless kTextureNotOwned, else the cache's target for this pass.
  TextureStage* renderTarget = nullptr;
  View* view = nullptr;
  Instance* attachedInstance = nullptr;
  double lastRebuild = 0.0;
  float rebuildInterval = 0.1033f;
  std::unique_ptr<EngineTimer> timer;
  Scene* scene = nullptr;
  // A car's headlight held back this frame by the scene's headlight limit.
  bool beyondHeadlightLimit = false;
};
