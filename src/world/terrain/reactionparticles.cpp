// A reaction's particle system and its ring of particles: made at session
// load, handed out by the emitters, released by the updates.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/math/roundtoeven.h"
#include "engine/scenes/sceneload.h"
#include "foundation/text/lasterror.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/terrain/aidatabaselink.h"
#include "world/terrain/debrisbody.h"
#include "world/terrain/flowlist.h"
#include "world/terrain/reaction.h"

namespace {

// The share of each reaction's particles by "Special FX" level 0..4.
constexpr float kDetailRates[] = {0.0f, 0.216f, 0.36f, 0.6f, 1.0f};

// The kinds drawn as quads lying on a surface; CreateParticles gives their systems the overlay
// depth bias.
bool IsMarkKind(std::int32_t kind) {
  switch (kind) {
    case Reaction::kSkid:
    case Reaction::kSoftSkid:
    case Reaction::kWetSkid:
    case Reaction::kGroove:
    case Reaction::kWetGroove:
    case Reaction::kWallSkid:
      return true;
    default:
      return false;
  }
}

}  // namespace

void Reaction::CreateParticles(std::int32_t index, bool scaleByDetail, FlowSphere& sphere) {
  // The sphere is refreshed before any early return, so it follows the settings even when this
  // reaction ends up with no particles. An offset of 1 and a radius of 2 give radiusSquared 4,
  // reach 3 and a keyReach of about 4.24.
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  const float radius = settings.vehicleFlowRadius.value;
  sphere.offset = settings.vehicleFlowOffset.value;
  sphere.radiusSquared = radius * radius;
  sphere.reach = sphere.offset + radius;
  sphere.keyReach = sphere.reach * 1.4142135f;

  if (scaleByDetail) {
    const std::int32_t level = settings.specialFX.value;
    // The level's share replaces the rate and scales the capacity in place: 100 at level 2 becomes
    // 36, and a second scaled call would start from 36. A level outside 0..4 gives 0, and small
    // capacities can round to 0 as well.
    rate = level >= 0 && level <= 4 ? kDetailRates[level] : 0.0f;
    capacity = static_cast<std::int32_t>(RoundToEven(static_cast<float>(capacity) * rate));
  }
  if (particleData == nullptr) {
    TRACE(1, "mParticleData is NULL, is this expected?");
    capacity = 0;
  }
  if (capacity < 1) return;
  // The size of every array below, taken where it is known to be positive:
  // as far as the compiler can tell, the calls in between could change the
  // member.
  const auto count = static_cast<std::size_t>(capacity);

  ParticleDescription& data = *particleData;
  std::snprintf(data.name.data(), data.name.size(), "%s_%02d", SystemName(kind), index);
  data.count = capacity;
  data.scale = scale;
  particleScene = SceneList().empty() ? nullptr : SceneList().front();
  // The system is made before the arrays, so a failure leaves no particles behind, and capacity 0
  // makes the emitters return at once.
  if (CreateParticleSystem(particleScene, &particleSystem, data) != 0) {
    TRACE(1, "Could not create %d-particle system using KVM:%s or TEX:%s or MAT:%s with flags 0x%08x", capacity,
          data.meshName.data(), data.textureName.data(), data.materialName.data(), data.flags);
    std::string error;
    GetError(nullptr, &error);
    TRACE(1, "VORN Error: %s", error.c_str());
    capacity = 0;
    particleScene = nullptr;
    return;
  }

  // The arrays must not be resized while in use, because liveStack points into particles and each
  // debris particle points into bodies.
  particles.assign(count, Particle{});
  liveStack.assign(count, nullptr);
  cursor = 0;
  liveCount = 0;
  // A duration of 0 or less gives 0 instead of a division by zero.
  inverseDuration = duration > 0.0f ? 1.0f / duration : 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    Particle& particle = particles[i];
    // Particle i keeps emitter i for good, so handing out a ring place also settles which emitter
    // is written.
    particle.emitter = static_cast<std::int32_t>(i);
    particle.liveIndex = -1;
    particle.Randomize(*this);
  }
  if (kind == kParticle) {
    bodies = std::make_unique<DebrisBody[]>(count);
    // Each piece is the particle's quad, flat in its own x-z plane.
    const double x = 0.5 * scale[0], z = 0.5 * scale[2];
    for (std::size_t i = 0; i < count; ++i) {
      DebrisBody& body = bodies[i];
      body.corners = {Vector3d{x, 0.0, z}, Vector3d{x, 0.0, -z}, Vector3d{-x, 0.0, -z}, Vector3d{-x, 0.0, z}};
      particles[i].body = &body;
    }
  }
  if (IsMarkKind(kind)) SetParticleZBias(particleSystem, settings.overlayZBias.value);
}

void Reaction::Destroy() {
  // The definition's particleData goes too, so Read or CopyDefinition has to run before
  // CreateParticles can make particles again.
  capacity = 0;
  particles.clear();
  particles.shrink_to_fit();
  bodies.reset();
  liveStack.clear();
  liveStack.shrink_to_fit();
  liveCount = 0;
  cursor = 0;
  // The scene may be gone already (unloaded first): then it took the
  // system with it.
  if (particleSystem != nullptr && std::find(SceneList().begin(), SceneList().end(), particleScene) != SceneList().end())
    DestroySceneParticleSystem(particleScene, particleSystem);
  particleSystem = nullptr;
  particleScene = nullptr;
  particleData.reset();
}

Particle& Reaction::NextParticle() {
  Particle& particle = particles[static_cast<std::size_t>(cursor)];
  if (++cursor >= capacity) cursor = 0;
  // A live particle keeps its place in liveStack and its active emitter; only its contents are for
  // the caller to rewrite. As no particle is listed twice, liveCount cannot exceed the capacity.
  // With capacity 3 the order is 0, 1, 2, 0, so the longest-issued one is reused first.
  if (particle.liveIndex < 0) {
    particle.liveIndex = liveCount;
    liveStack[static_cast<std::size_t>(liveCount++)] = &particle;
    ActivateEmitter(particleSystem, particle.emitter);
  }
  return particle;
}

void Reaction::ReleaseParticle(Particle& particle) {
  if (particle.liveIndex < 0) return;
  // The last live entry fills the gap, which keeps the stack dense without shifting but changes
  // its order. When the particle is itself the last, it is first given its own index back, so
  // liveIndex must be set to -1 after that.
  Particle* last = liveStack[static_cast<std::size_t>(liveCount - 1)];
  liveStack[static_cast<std::size_t>(particle.liveIndex)] = last;
  last->liveIndex = particle.liveIndex;
  --liveCount;
  particle.liveIndex = -1;
  ReleaseParticleEmitter(particleSystem, particle.emitter);
}

// Taking from the end means that no other entry has to move.
void Reaction::KillParticles() {
  while (liveCount > 0) ReleaseParticle(*liveStack[static_cast<std::size_t>(liveCount - 1)]);
}

void Reaction::SetAlpha(float opacity) {
  // The clamp comes before the cast because a negative float has no defined unsigned value. 0.5
  // gives 127, while 0.001 rounds to 0 and removes the particles just as 0 does.
  const auto alpha = std::isfinite(opacity)
                         ? static_cast<std::uint32_t>(std::clamp(RoundToEven(opacity * 254.0f), 0.0f, 255.0f))
                         : 0u;
  if (alpha == 0) {
    KillParticles();
    return;
  }
  // Marks taken away by an earlier fade to nothing are laid again first.
  if (capacity > 0 && liveCount == 0) Linked<AIDatabaseLink>().LayGrooveStrips(1, 0);
  // Built after the strips are laid, so particles that call made live here are coloured as well.
  // The whole corner value is replaced, leaving white with the new alpha.
  const std::uint32_t colour = (alpha << 24) | 0x00FFFFFFu;
  for (std::int32_t i = 0; i < liveCount; ++i) {
    const Particle& particle = *liveStack[static_cast<std::size_t>(i)];
    for (std::int32_t corner = 0; corner < 4; ++corner) {
      SetParticleValue(particleSystem, particle.emitter, corner, colour);
    }
  }
}
