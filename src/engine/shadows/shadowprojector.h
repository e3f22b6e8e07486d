#pragma once
// The projector a shadow throws its map with: the engine's projector (its
// view looks from the caster along the light and renders into the map) and
// the record the device's shadow pass draws, with the receiver geometry the
// map falls on.
#include <cstdint>
#include <vector>

#include "engine/projectors/projector.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/engine/shadowobject.h"

struct ShadowProjector : Projector, ShadowObject {
  // The map is being drawn: not to be projected yet.
  static constexpr std::uint32_t kPreparing = 0x100000;

  ShadowProjector() { flags = kInitialFlags; }

  // The device's shadow pass reads its own record's shader, map and
  // projection; the pose is the projector's.
  using ShadowObject::projection;
  using ShadowObject::shader;
  using ShadowObject::texture;
  using Projector::position;

  // World to map coordinates for the projection pass: the view's matrix and
  // its view-projection with the texture bias.
  View textureView;
};

// Sets up the projector with its map and hands the device record its
// shader and projection. 0; -1 with the error set.
int CreateShadowProjector(ShadowProjector& projector, std::int32_t index, Scene& scene, const Vector3& origin,
                          const Vector3& direction, float size, float eyeDistance, std::int32_t width,
                          std::int32_t height, std::uint32_t flags);
// Frees the view, the collections, the map (when owned) and the timer.
void DestroyShadowProjector(ShadowProjector& projector);
// Hands the device record the projector's current map and world-to-map
// matrix; after any change of target or pose.
void ShareShadowProjection(ShadowProjector& projector);
// Empties the collected sections and triangles and asks for new ones.
void ForgetProjectorGeometry(ShadowProjector& projector);

// Collects, at most once every rebuildInterval, what the map falls on:
// whole sections of list3 (visible this frame, not hidden) in whole-section
// mode, else the faces of list1 that face the projector. 0x100000 when
// nothing was collected, else 0.
inline constexpr std::uint32_t kNothingCollected = 0x100000;
std::uint32_t UpdateProjectorGeometry(ShadowProjector& projector, const std::vector<Instance*>* list1,
                                      const std::vector<Instance*>* list3);
