/*
 * Draws one particle system into a view by one of two paths, making its buffers first if needed.
 * One path transforms the template vertices on the CPU for each active emitter, every draw, and
 * colours them by the scene's light and the emitter. The other uploads vertex data prepared
 * elsewhere, only when it has changed, and can draw with its own near and far distances. On both
 * paths the vertex buffer is unlocked before the device draws from it.
 */
#include "engine/particles/particledraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/instances/instanceops.h"
#include "engine/lights/lightops.h"
#include "engine/particles/particlebuffers.h"
#include "engine/particles/particlesystem.h"
#include "engine/views/viewops.h"
#include "foundation/engine/scenerecords.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr std::int32_t kAmbientIntensity = 2;
// Used twice around a draw with overridden distances: once to apply them to the view and once to
// undo them.
constexpr std::uint32_t kClipUpdate = kUpdateProjection | kUpdateConstants | kUpdatePose;

// The alpha byte from the scene's first light, in the top byte; an
// intensity above 1 stays at full alpha.
std::uint32_t LightAlpha(const Scene& scene) {
  // A scene without a first light draws at full alpha.
  if (scene.directionalLights.empty() || scene.directionalLights.front() == nullptr) return 0xFF000000u;
  const float intensity = GetLightIntensity(*scene.directionalLights.front(), kAmbientIntensity);
  // The clamp keeps the cast to an integer in range, and a non-finite intensity counts as 0. An
  // intensity of 0.5 gives 127.5, cut to 127, and so 0x7F000000.
  const float scaled = std::isfinite(intensity) ? std::clamp(intensity * 255.0f, 0.0f, 255.0f) : 0.0f;
  return static_cast<std::uint32_t>(scaled) << 24;
}

// Each channel of a times the same channel of b, over 256.
std::uint32_t ColourProduct(std::uint32_t a, std::uint32_t b) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // The shift divides by 256, not 255, so full times full gives 65025 >> 8 = 254, and 255 times
    // 128 gives 127.
    const std::uint32_t channel = (((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu)) >> 8;
    out |= channel << shift;
  }
  return out;
}

// The first activeCount entries of activeList are the emitters in use; their place in the list is
// also their place in the vertex buffer.
void DrawParticleCopies(ParticleSystem& system, Scene& scene, View& view) {
  const std::int32_t active = system.activeCount;
  if (active <= 0) return;
  const std::uint32_t alpha = LightAlpha(scene);
  // The viewer's angles negated turn a copy to face it.
  const bool faces = (system.flags & (ParticleSystem::kFaceViewer | ParticleSystem::kFaceViewerUpright)) != 0;
  Vector3 facing = -view.transform.angles;
  // Without kFaceViewer only the y angle is kept, so upright copies turn towards the viewer but do
  // not tilt. If both facing flags are set, the full facing applies.
  if ((system.flags & ParticleSystem::kFaceViewer) == 0) facing.x = facing.z = 0.0f;
  // The farthest copies are written first, so that nearer ones blend over them. The keys are
  // stored before the sort, so comparisons use fixed values; squared distances give the same order
  // as true ones.
  if ((system.flags & ParticleSystem::kBackToFront) != 0) {
    const auto first = system.activeList.begin();
    for (auto it = first; it != first + active; ++it)
      (*it)->sortKey = DistanceSquared((*it)->transform.position, view.eye);
    // Equal distances keep the emitters' own order; the sort takes no memory.
    std::sort(first, first + active, [](const ParticleEmitter* a, const ParticleEmitter* b) {
      return a->sortKey != b->sortKey ? a->sortKey > b->sortKey : a < b;
    });
    // The slots follow the new order, so that releasing keeps the list whole.
    for (std::int32_t slot = 0; slot < active; ++slot) system.activeList[static_cast<std::size_t>(slot)]->slot = slot;
  }
  if (!LockParticleVertices(system)) return;
  const std::size_t copyVertices = static_cast<std::size_t>(system.verticesPerEmitter);
  for (std::int32_t slot = 0; slot < active; ++slot) {
    ParticleEmitter& emitter = *system.activeList[static_cast<std::size_t>(slot)];
    Transform& frame = emitter.transform;
    // The block is made from the angles and the scale at every draw, so a
    // scale is neither lost to a new facing nor applied twice.
    const Vector3 angles = faces ? facing : frame.angles;
    frame.SetAngles(angles.x, angles.y, angles.z);
    frame.flags |= Transform::kScalePending;
    frame.ApplyScale();
    // Copies are packed from the front of the buffer: with 4 vertices per copy, slot 3 starts at
    // vertex 12, where the indices from CreateParticleBuffers expect it.
    std::uint8_t* out = system.lockedVertices + static_cast<std::size_t>(slot) * copyVertices * sizeof(ParticleVertex);
    for (std::size_t v = 0; v < copyVertices; ++v) {
      ParticleVertex vertex;
      // The vertex is built in a local and written out whole, because the locked memory is
      // write-only and must not be read back.
      std::memcpy(&vertex, system.templateVertices.data() + v * sizeof vertex, sizeof vertex);
      const Vector3 local{vertex.position[0], vertex.position[1], vertex.position[2]};
      Vector3 world;
      Matrix4::TransformPoint(local, world, frame.m);
      vertex.position[0] = world.x;
      vertex.position[1] = world.y;
      vertex.position[2] = world.z;
      vertex.specular = 0;
      // The light's alpha replaces the template's own before the product, so the final alpha comes
      // from the light and the emitter colour alone.
      vertex.diffuse = ColourProduct((vertex.diffuse & 0xFFFFFFu) | alpha, emitter.colour);
      std::memcpy(out + v * sizeof vertex, &vertex, sizeof vertex);
    }
  }
  UnlockParticleVertices(system);
  CurrentGraphicsDevice().DrawParticleSystem(&view, &system);
}

void DrawParticleData(ParticleSystem& system, View& view) {
  if (system.activeCount <= 0) return;
  // The flag is cleared only after the copy, so a failed lock leaves the change pending for the
  // next draw.
  if ((system.flags & ParticleSystem::kDataChanged) != 0) {
    if (!LockParticleVertices(system)) return;
    // The shorter of the data at hand and the system's vertex total limits the copy.
    const std::size_t bytes = std::min(system.emitterData.size(), static_cast<std::size_t>(system.totalVertices) *
                                                                       sizeof(ParticleVertex));
    std::memcpy(system.lockedVertices, system.emitterData.data(), bytes);
    UnlockParticleVertices(system);
    system.flags &= ~ParticleSystem::kDataChanged;
  }
  const bool overrides = (system.flags & (ParticleSystem::kNearOverride | ParticleSystem::kFarOverride)) != 0;
  // The view belongs to the caller and is changed in place, so its own distances are saved here
  // and put back after the draw.
  const float nearDistance = view.nearDistance;
  const float farDistance = view.farDistance;
  if (overrides) {
    if ((system.flags & ParticleSystem::kNearOverride) != 0) view.nearDistance = system.nearOverride;
    if ((system.flags & ParticleSystem::kFarOverride) != 0) view.farDistance = system.farOverride;
    UpdateView(view, kClipUpdate);
  }
  CurrentGraphicsDevice().DrawParticleSystem(&view, &system);
  // UpdateView has to run again after the distances are restored, or the view would keep the
  // projection made for the overrides.
  if (overrides) {
    view.nearDistance = nearDistance;
    view.farDistance = farDistance;
    UpdateView(view, kClipUpdate);
  }
}

}  // namespace

void DrawParticleSystem(ParticleSystem& system, Scene& scene, View& view) {
  if ((system.flags & ParticleSystem::kDrawable) == 0) return;
  // Returns at once with 0 when the buffers exist, so calling it on each draw is cheap. If they
  // cannot be made, this draw is skipped.
  if (CreateParticleBuffers(system) != 0) return;
  if ((system.flags & ParticleSystem::kPerParticleData) != 0) DrawParticleData(system, view);
  else DrawParticleCopies(system, scene, view);
}
