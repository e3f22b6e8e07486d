#pragma once
// One mesh's shadow. The mesh is rendered into a map, and a projector placed
// at the caster lays that map over whatever receives shadows. The device's
// shadow pass walks the base record, whose flags are this shadow's. Shadows
// owned by a mesh sit in the scene's static or dynamic list; an attached
// instance's caster instead joins its parent's shadow and shares its map.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shadows/shadowprojector.h"
#include "foundation/engine/shadowitem.h"

struct Instance;
struct Light;
struct Mesh;
struct Shader;
struct TextureStage;

struct SceneShadow : ShadowItem {
  static constexpr std::uint32_t kInitialised = 0x1;
  // Drawn without the enabled, suspended and range tests until projected once.
  static constexpr std::uint32_t kForced = 0x10000;
  static constexpr std::uint32_t kEnabled = 0x20000;
  static constexpr std::uint32_t kSubShadow = ShadowItem::kBorrowsObject;
  // Already drawn into its map during this view pass.
  static constexpr std::uint32_t kRendered = 0x80000;
  // The receiver geometry must be collected again.
  static constexpr std::uint32_t kDirty = 0x100000;
  static constexpr std::uint32_t kOutsideGroups = 0x200000;
  static constexpr std::uint32_t kStatic = 0x400000;
  static constexpr std::uint32_t kTextureShadow = 0x1000000;
  static constexpr std::uint32_t kDynamic = ShadowItem::kUsesReceiverSet;
  static constexpr std::uint32_t kCommonDirection = 0x20000000;
  static constexpr std::uint32_t kOwnTexture = ShadowItem::kProjectsTexture;
  static constexpr std::uint32_t kSuspended = 0x80000000;
  static constexpr std::uint32_t kConstructionFlags = kEnabled;

  // Options of InitShadow and the calls that create shadows.
  static constexpr std::uint32_t kOptionDepth = 0x4;
  static constexpr std::uint32_t kOptionForced = 0x10000;
  static constexpr std::uint32_t kOptionTexture = 0x1000000;
  static constexpr std::uint32_t kOptionDynamic = 0x10000000;

  SceneShadow();
  ~SceneShadow();
  SceneShadow(const SceneShadow&) = delete;
  SceneShadow& operator=(const SceneShadow&) = delete;

  std::int32_t id = -1;
  // The map size asked for; handed to the projector, then 0.
  std::int32_t width = 128;
  std::int32_t height = 128;
  Vector3 direction;
  TextureStage* ownTexture = nullptr;
  std::unique_ptr<ShadowProjector> projector;
  Mesh* caster = nullptr;
  // The instance whose shadow this is: the caster mesh's, or the owner a
  // caller attached the caster for (a figure's body casts for the figure).
  Instance* casterInstance = nullptr;
  Light* light = nullptr;
  Shader* shader = nullptr;
  Scene* scene = nullptr;
  SceneShadow* parent = nullptr;
  std::vector<std::unique_ptr<SceneShadow>> children;
  // Squared distance of the caster's centre from the eye of the view pass
  // that last ordered the static list.
  float eyeDistanceSq = 0.0f;
};
