/*
 * Switches a particle system's emitters on and off and writes their frames, colours and vertices.
 * The active emitters fill the front of the active list without gaps, and an emitter's slot picks
 * both its list entry and its vertex block, so the two have to change together. Vertex writes go
 * through a local copy that is read from the block, changed and stored back.
 */
#include "engine/particles/particleemitters.h"

#include <algorithm>
#include <cstring>

#include "engine/particles/particlesystem.h"

namespace {

constexpr std::int32_t kMaxZBias = 15;

// Emitter n of the system when it is active; null otherwise.
ParticleEmitter* ActiveEmitter(ParticleSystem* system, std::int32_t n) {
  ParticleEmitter* emitter = system != nullptr ? system->Emitter(n) : nullptr;
  return emitter != nullptr && emitter->Active() ? emitter : nullptr;
}

// Vertex v of an active emitter's block in per-particle data mode with
// blocks; null for anything else. Every call in data mode marks the data
// changed.
ParticleVertex* DataVertex(ParticleSystem* system, std::int32_t n, std::int32_t v, ParticleVertex& scratch) {
  // The order of the tests decides what gets marked: an inactive emitter leaves the flags alone,
  // while a bad vertex number on an active one still sets the changed bit before null comes back.
  if (system == nullptr || (system->flags & ParticleSystem::kPerParticleData) == 0) return nullptr;
  ParticleEmitter* emitter = ActiveEmitter(system, n);
  if (emitter == nullptr) return nullptr;
  system->flags |= ParticleSystem::kDataChanged;
  if ((system->flags & ParticleSystem::kEmitterBlocks) == 0 || emitter->block == nullptr || v < 0 ||
      v >= system->verticesPerEmitter)
    return nullptr;
  std::memcpy(&scratch, emitter->block + static_cast<std::size_t>(v) * sizeof scratch, sizeof scratch);
  return &scratch;
}

// Makes no checks: call it only after DataVertex has returned a vertex for the same n and v, which
// proves that the block exists and holds v.
void StoreDataVertex(ParticleSystem* system, std::int32_t n, std::int32_t v, const ParticleVertex& vertex) {
  ParticleEmitter& emitter = system->emitters[static_cast<std::size_t>(n)];
  std::memcpy(emitter.block + static_cast<std::size_t>(v) * sizeof vertex, &vertex, sizeof vertex);
}

}  // namespace

// The emitter takes the first free slot, which is activeCount: with 3 active it gets slot 3 and
// the count becomes 4. Its colour, transform and the block's bytes stay as they were.
void ActivateEmitter(ParticleSystem* system, std::int32_t n) {
  if (system == nullptr || system->activeCount >= system->maxEmitters) return;
  ParticleEmitter* emitter = system->Emitter(n);
  if (emitter == nullptr || emitter->Active()) return;
  const std::int32_t slot = system->activeCount;
  emitter->slot = slot;
  emitter->block = system->SlotBlock(slot);
  system->activeList[static_cast<std::size_t>(slot)] = emitter;
  emitter->flags |= ParticleEmitter::kActive;
  ++system->activeCount;
}

// Fills the hole with the last active emitter instead of shifting the rest, so the order of the
// list changes. With slots 0 to 4 in use, releasing slot 1 moves slot 4's vertices and emitter
// into slot 1 and clears entry 4.
void ReleaseParticleEmitter(ParticleSystem* system, std::int32_t n) {
  if (system == nullptr || system->activeCount <= 0) return;
  ParticleEmitter* emitter = ActiveEmitter(system, n);
  if (emitter == nullptr) return;
  ParticleEmitter* last = system->activeList[static_cast<std::size_t>(system->activeCount - 1)];
  if (last != emitter) {
    const std::size_t bytes =
        static_cast<std::size_t>(system->verticesPerEmitter) * static_cast<std::size_t>(ParticleSystem::kVertexSize);
    // The vertices are copied before last->block is redirected, or their source address would be
    // lost.
    std::memcpy(emitter->block, last->block, bytes);
    last->slot = emitter->slot;
    last->block = emitter->block;
    system->activeList[static_cast<std::size_t>(last->slot)] = last;
  }
  system->activeList[static_cast<std::size_t>(system->activeCount - 1)] = nullptr;
  // The released emitter keeps its old slot and block values, and that block may now be another's,
  // so check Active() before using either.
  emitter->flags &= ~ParticleEmitter::kActive;
  --system->activeCount;
}

void SetActiveEmitterCount(ParticleSystem* system, std::int32_t count) {
  if (system == nullptr) return;
  if (count == 0) {
    for (ParticleEmitter& emitter : system->emitters) {
      emitter.flags &= ~ParticleEmitter::kActive;
      emitter.slot = 0;
    }
    std::fill(system->activeList.begin(), system->activeList.end(), nullptr);
    system->activeCount = 0;
    return;
  }
  if (count == system->activeCount) return;
  count = std::clamp(count, 0, system->maxEmitters);
  // Releasing everything first empties the list, so activating in rising order gives emitter n
  // slot n. A negative count has been clamped to 0 and ends with none active.
  for (std::int32_t n = 0; n < system->maxEmitters; ++n) ReleaseParticleEmitter(system, n);
  for (std::int32_t n = 0; n < count; ++n) ActivateEmitter(system, n);
}

// An inactive emitter is returned unchanged, so a non-null result does not prove that the move
// took place.
ParticleEmitter* SetParticleEmitterPosition(ParticleSystem* system, std::int32_t n, float x, float y, float z) {
  ParticleEmitter* emitter = system != nullptr ? system->Emitter(n) : nullptr;
  if (emitter == nullptr || !emitter->Active()) return emitter;
  emitter->transform.SetPosition(x, y, z);
  emitter->flags |= ParticleEmitter::kMoved;
  system->flags &= ~ParticleSystem::kStill;
  return emitter;
}

ParticleEmitter* SetParticleEmitterRotation(ParticleSystem* system, std::int32_t n, float a, float b, float c) {
  ParticleEmitter* emitter = system != nullptr ? system->Emitter(n) : nullptr;
  if (emitter == nullptr || !emitter->Active()) return emitter;
  emitter->transform.SetAngles(a, b, c);
  emitter->flags |= ParticleEmitter::kTurned;
  system->flags &= ~ParticleSystem::kStill;
  return emitter;
}

void SetParticleEmitterScale(ParticleSystem* system, std::int32_t n, float x, float y, float z) {
  if (ParticleEmitter* emitter = ActiveEmitter(system, n)) emitter->transform.SetScale(x, y, z);
}

void SetParticleEmitterValue(ParticleSystem* system, std::int32_t n, std::uint32_t colour) {
  if (ParticleEmitter* emitter = ActiveEmitter(system, n)) emitter->colour = colour;
}

// The rest of the vertex survives because all of it is read first and written back.
void SetParticleValue(ParticleSystem* system, std::int32_t emitter, std::int32_t vertex, std::uint32_t colour) {
  ParticleVertex scratch;
  ParticleVertex* data = DataVertex(system, emitter, vertex, scratch);
  if (data == nullptr) return;
  data->diffuse = colour;
  StoreDataVertex(system, emitter, vertex, *data);
}

void SetParticleData(ParticleSystem* system, std::int32_t emitter, std::int32_t vertex, float x, float y, float z,
                     std::uint32_t colour) {
  ParticleVertex scratch;
  ParticleVertex* data = DataVertex(system, emitter, vertex, scratch);
  if (data == nullptr) return;
  data->position[0] = x;
  data->position[1] = y;
  data->position[2] = z;
  data->diffuse = colour;
  StoreDataVertex(system, emitter, vertex, *data);
}

void SetParticleZBias(ParticleSystem* system, std::int32_t bias) {
  if (system == nullptr || bias < 0 || bias > kMaxZBias) return;
  system->geometry.zBias = static_cast<float>(bias);
  if (bias > 0) system->geometry.flags |= MeshSection::kZBias;
  else system->geometry.flags &= ~MeshSection::kZBias;
}

Shader* GetParticleShader(const ParticleSystem* system) { return system != nullptr ? system->shader : nullptr; }
