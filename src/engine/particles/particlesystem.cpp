#include "engine/particles/particlesystem.h"

#include "foundation/engine/enginefile.h"
#include "foundation/text/lasterror.h"

namespace {

constexpr std::uint32_t kMeshShape = 8;  // the particles are a mesh file's

// The emitter n when it is in use; writes to free emitters are ignored.
ParticleEmitter* ClaimedEmitter(ParticleSystem* system, std::int32_t n) {
  if (system == nullptr) return nullptr;
  ParticleEmitter* emitter = system->Emitter(n);
  return emitter != nullptr && emitter->claimed ? emitter : nullptr;
}

// True when the named file can be found (an empty name needs nothing).
bool Findable(const char* name) { return *name == '\0' || OpenEngineFile(name) != nullptr; }

}  // namespace

ParticleSystem::ParticleSystem(const ParticleSystemDesc& description)
    : desc(description), emitters(static_cast<std::size_t>(description.count)) {
  for (ParticleEmitter& emitter : emitters) emitter.scale = description.scale;
}

ParticleEmitter* ParticleSystem::Emitter(std::int32_t n) {
  return n >= 0 && static_cast<std::size_t>(n) < emitters.size() ? &emitters[static_cast<std::size_t>(n)] : nullptr;
}

const ParticleEmitter* ParticleSystem::Emitter(std::int32_t n) const {
  return const_cast<ParticleSystem*>(this)->Emitter(n);
}

std::int32_t ParticleSystem::ClaimedCount() const {
  std::int32_t count = 0;
  for (const ParticleEmitter& emitter : emitters) count += emitter.claimed ? 1 : 0;
  return count;
}

int CreateParticleSystem(std::unique_ptr<ParticleSystem>& out, const ParticleSystemDesc& description) {
  out.reset();
  if (description.count < 1) {
    SetError(kEngineError, "Particle system %s has no particles", description.name.data());
    return -1;
  }
  // The lookup leaves its own error text ("Could not locate file ...").
  if (!Findable(description.textureName.data())) return -1;
  if ((description.shapeFlags & kMeshShape) != 0 && !Findable(description.meshName.data())) return -1;
  out = std::make_unique<ParticleSystem>(description);
  return 0;
}

void DestroyParticleSystem(std::unique_ptr<ParticleSystem>& system) { system.reset(); }

void ClaimParticleEmitter(ParticleSystem* system, std::int32_t n) {
  if (ParticleEmitter* emitter = system != nullptr ? system->Emitter(n) : nullptr) emitter->claimed = true;
}

void ReleaseParticleEmitter(ParticleSystem* system, std::int32_t n) {
  if (ParticleEmitter* emitter = system != nullptr ? system->Emitter(n) : nullptr) emitter->claimed = false;
}

void SetParticleData(ParticleSystem* system, std::int32_t n, std::int32_t corner, float x, float y, float z,
                     std::uint32_t colour) {
  ParticleEmitter* emitter = ClaimedEmitter(system, n);
  if (emitter == nullptr || corner < 0 || corner > 3) return;
  emitter->corners[static_cast<std::size_t>(corner)] = {{x, y, z}, colour};
}

void SetParticleValue(ParticleSystem* system, std::int32_t n, std::int32_t corner, std::uint32_t colour) {
  ParticleEmitter* emitter = ClaimedEmitter(system, n);
  if (emitter == nullptr || corner < 0 || corner > 3) return;
  emitter->corners[static_cast<std::size_t>(corner)].colour = colour;
}

void SetParticleEmitterPosition(ParticleSystem* system, std::int32_t n, float x, float y, float z) {
  if (ParticleEmitter* emitter = ClaimedEmitter(system, n)) emitter->position = {x, y, z};
}

void SetParticleEmitterScale(ParticleSystem* system, std::int32_t n, float x, float y, float z) {
  if (ParticleEmitter* emitter = ClaimedEmitter(system, n)) emitter->scale = {x, y, z};
}

void SetParticleEmitterColour(ParticleSystem* system, std::int32_t n, std::uint32_t colour) {
  if (ParticleEmitter* emitter = ClaimedEmitter(system, n)) emitter->colour = colour;
}

void SetParticleDrawBias(ParticleSystem* system, std::int32_t bias) {
  if (system != nullptr && bias >= 0 && bias <= ParticleSystem::kMaxDrawBias) system->drawBias = bias;
}
