#pragma once
// The projector a shadow throws its map with: a private view that looks from
// the caster along the light, the map it renders into (its own target or one
// from the scene's shadow-map cache) and the receiver geometry the map falls
// on. Its base is the record the device's shadow pass draws.
#include <cstdint>
#include <memory>

#include "foundation/engine/scenerecords.h"
#include "foundation/engine/shadowobject.h"
#include "foundation/math/vector3.h"

class EngineTimer;
struct Instance;
struct TextureStage;

struct ShadowProjector : ShadowObject {
  // Flag bits.
  static constexpr std::uint32_t kDepthVariant = 0x1;
  static constexpr std::uint32_t kShadow = 0x2;
  static constexpr std::uint32_t kTargetNotOwned = 0x4;
  static constexpr std::uint32_t kLoaded = 0x10000;
  static constexpr std::uint32_t kEnabled = 0x20000;
  static constexpr std::uint32_t kCollect = 0x40000;
  static constexpr std::uint32_t kPoseChanged = 0x80000;
  // The map is being drawn: not to be projected yet.
  static constexpr std::uint32_t kPreparing = 0x100000;
  static constexpr std::uint32_t kDynamicReceivers = 0x800000;
  static constexpr std::uint32_t kWholeSections = 0x1000000;
  static constexpr std::uint32_t kAlwaysVisible = 0x10000000;
  static constexpr std::uint32_t kHasTarget = 0x40000000;
  static constexpr std::uint32_t kConstructionFlags = 0x220000;

  ShadowProjector();
  ~ShadowProjector();
  ShadowProjector(const ShadowProjector&) = delete;
  ShadowProjector& operator=(const ShadowProjector&) = delete;

  std::uint32_t flags = kConstructionFlags;
  std::int32_t index = 0;
  Vector3 position;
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
  std::int32_t cacheLevel = -1;
  std::int32_t cacheSlot = -1;
  // The map's stage (owned unless kTargetNotOwned).
  TextureStage* map = nullptr;
  // The private view, in the scene's second view list.
  View* view = nullptr;
  // World to map coordinates for the projection pass: the view's matrix and
  // its view-projection with the texture bias.
  View textureView;
  Vector3 corners[8];
  double lastRebuild = 0.0;
  float rebuildInterval = 0.1033f;
  std::unique_ptr<EngineTimer> timer;
  Scene* scene = nullptr;
};

// Sets up a shadow projector numbered index: its projection shader, its
// view and, unless kTargetNotOwned, its own map of width x height (0: 64).
// 0; -1 with the error set.
int CreateShadowProjector(ShadowProjector& projector, std::int32_t index, Scene& scene, const Vector3& origin,
                          const Vector3& direction, float size, float eyeDistance, std::int32_t width,
                          std::int32_t height, std::uint32_t flags);
// Frees the view, the collections, the map (when owned) and the timer.
void DestroyShadowProjector(ShadowProjector& projector);

void SetProjectorSize(ShadowProjector& projector, float size, float aspect);
// A zero direction stays zero.
void SetProjectorDirection(ShadowProjector& projector, const Vector3& direction, float roll);
void SetProjectorOrigin(ShadowProjector& projector, const Vector3& origin);
// Rebuilds the view, the texture matrix and the corners after a pose change.
void UpdateProjectorFrustum(ShadowProjector& projector);
// Whether the projector's frustum can touch what the view sees (and, in the
// shadow pass, lies within the scene's shadow range); stores lastDistanceSq.
bool IsProjectorInView(ShadowProjector& projector, const View& view, bool shadowPass);

// A cache target for this view pass: 0; -2 when its size differs from the
// last one (textureWidth follows); -1 when the cache has none free.
int AttachShadowTarget(ShadowProjector& projector, const View& view, std::int32_t sizeLimit);
// The projector's own map: 0 or -1 with the error set.
int AllocateProjectorTarget(ShadowProjector& projector, bool keepFormat);
// With keep only the device copy goes; otherwise the map is let go.
void ReleaseProjectorTarget(ShadowProjector& projector, bool keep);
// The device lost its copies: the map is made again before the next use.
void InvalidateProjectorTarget(ShadowProjector& projector);
// Empties the collected sections and triangles and asks for new ones.
void ForgetProjectorGeometry(ShadowProjector& projector);

// Collects, at most once every rebuildInterval, what the map falls on:
// whole sections of list3 (visible this frame, not hidden) in whole-section
// mode, else the faces of list1 that face the projector. 0x100000 when
// nothing was collected, else 0.
inline constexpr std::uint32_t kNothingCollected = 0x100000;
std::uint32_t UpdateProjectorGeometry(ShadowProjector& projector, const std::vector<Instance*>* list1,
                                      const std::vector<Instance*>* list3);
