/*
 * Manages the vertex and index buffers of particle systems through device loss and return.
 * Creation fills them with one copy of the geometry per possible emitter, and later locks let a
 * frame's vertices be written over those copies. The flags kBuffersMade and kVerticesLocked record
 * the state, so repeated calls to create, lock or unlock do no extra work. Releasing clears both
 * flags, which is what lets a later create build everything again.
 */
#include "engine/particles/particlebuffers.h"

#include <cstring>

#include "engine/particles/particleemitters.h"
#include "engine/particles/particlesystem.h"
#include "engine/scenes/sceneload.h"
#include "foundation/engine/scenerecords.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Written often from the CPU, never read back, discarded at every lock.
constexpr std::uint32_t kUsage = VertexBuffer::kWriteOnly | VertexBuffer::kDynamic | VertexBuffer::kDiscardEveryLock;
constexpr std::uint32_t kKind = VertexBuffer::kParticleVertices;

// Every system of every loaded scene.
template <class Each>
void ForEachSystem(Each&& each) {
  for (Scene* scene : SceneList()) {
    // The cast is unchecked, so every entry in both lists must really be a ParticleSystem.
    for (auto* list : {&scene->particleSystems, &scene->blendedParticleSystems})
      for (auto& system : *list) each(static_cast<ParticleSystem&>(*system));
  }
}

}  // namespace

int CreateParticleBuffers(ParticleSystem& system) {
  if ((system.flags & ParticleSystem::kBuffersMade) != 0) return 0;
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  MeshSection& geometry = system.geometry;
  if (device.CreateVertexBuffer(&geometry.vertexBuffer, geometry.vertexCount, kKind, kUsage) != 0) return -1;
  // Each buffer carries a user count that ReleaseParticleBuffers takes down again, so the count
  // has to rise as soon as the buffer exists.
  ++geometry.vertexBuffer->users;
  if (device.CreateIndexBuffer(&geometry.indexBuffer, geometry.indexCount, kUsage) != 0) {
    // Gives back the vertex buffer made just above, so that a failure leaves no half-made pair
    // behind.
    ReleaseParticleBuffers(system);
    return -1;
  }
  ++geometry.indexBuffer->users;
  geometry.bufferPositions[0] = 0;
  geometry.bufferPositions[1] = 0;
  system.flags |= ParticleSystem::kBuffersMade;
  auto* vertices = static_cast<std::uint8_t*>(device.LockVertexBuffer(geometry.vertexBuffer, 0, 0, kKind));
  const bool indicesLocked = device.LockIndexBuffer(geometry.indexBuffer, 0, 0) == 0;
  auto* indices = indicesLocked ? static_cast<std::uint16_t*>(geometry.indexBuffer->lockedPointer) : nullptr;
  const bool blocks = (system.flags & ParticleSystem::kEmitterBlocks) != 0;
  const std::size_t blockBytes =
      static_cast<std::size_t>(system.verticesPerEmitter) * static_cast<std::size_t>(ParticleSystem::kVertexSize);
  for (std::int32_t i = 0; i < system.maxEmitters; ++i) {
    if (vertices != nullptr) {
      // With kEmitterBlocks each slot has vertices of its own; otherwise every copy starts from
      // the same template.
      const std::uint8_t* source = blocks ? system.SlotBlock(i) : system.templateVertices.data();
      std::memcpy(vertices + static_cast<std::size_t>(i) * blockBytes, source, blockBytes);
    }
    if (indices != nullptr) {
      std::uint16_t* to = indices + static_cast<std::size_t>(i) * static_cast<std::size_t>(system.indicesPerEmitter);
      for (std::int32_t k = 0; k < system.indicesPerEmitter; ++k)
        to[k] = static_cast<std::uint16_t>(i * system.verticesPerEmitter + system.templateIndices[static_cast<std::size_t>(k)]);
    }
  }
  if (vertices != nullptr) device.UnlockVertexBuffer(geometry.vertexBuffer, kKind);
  if (indicesLocked) device.UnlockIndexBuffer(geometry.indexBuffer);
  return 0;
}

bool LockParticleVertices(ParticleSystem& system) {
  VertexBuffer* buffer = system.geometry.vertexBuffer;
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  if (buffer == nullptr || device.deviceLost) return false;
  // A lock already held is reused, not taken a second time.
  if ((system.flags & ParticleSystem::kVerticesLocked) != 0) return system.lockedVertices != nullptr;
  void* memory = device.LockVertexBuffer(buffer, 0, 0, kKind);
  // Both the pointer and the buffer's own lock flag must agree. kVerticesLocked is set only after
  // this test, so an unlock after a failed lock does nothing.
  if (memory == nullptr || (buffer->flags & VertexBuffer::kLocked) == 0) {
    system.lockedVertices = nullptr;
    return false;
  }
  system.lockedVertices = static_cast<std::uint8_t*>(memory);
  system.flags |= ParticleSystem::kVerticesLocked;
  return true;
}

// The pointer from the lock is cleared here and must not be kept by a caller past this call.
void UnlockParticleVertices(ParticleSystem& system) {
  if ((system.flags & ParticleSystem::kVerticesLocked) == 0) return;
  CurrentGraphicsDevice().UnlockVertexBuffer(system.geometry.vertexBuffer, kKind);
  system.flags &= ~ParticleSystem::kVerticesLocked;
  system.lockedVertices = nullptr;
}

// Works with both buffers, one or none, which lets CreateParticleBuffers use it to clean up.
void ReleaseParticleBuffers(ParticleSystem& system) {
  SetActiveEmitterCount(&system, 0);
  system.flags &= ~(ParticleSystem::kVerticesLocked | ParticleSystem::kBuffersMade);
  system.lockedVertices = nullptr;
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  MeshSection& geometry = system.geometry;
  // The device buffer goes only with its last user, but this system's pointer is cleared either
  // way.
  if (geometry.vertexBuffer != nullptr && --geometry.vertexBuffer->users <= 0)
    device.ReleaseVertexBuffer(geometry.vertexBuffer, 0);
  geometry.vertexBuffer = nullptr;
  if (geometry.indexBuffer != nullptr && --geometry.indexBuffer->users <= 0)
    device.ReleaseIndexBuffer(geometry.indexBuffer);
  geometry.indexBuffer = nullptr;
}

void ReleaseAllParticleBuffers() {
  ForEachSystem([](ParticleSystem& system) { ReleaseParticleBuffers(system); });
}

void RestoreAllParticleBuffers() {
  // The result is not needed here: a system whose creation fails stays without kBuffersMade, and
  // DrawParticleSystem tries again when it is next drawn.
  ForEachSystem([](ParticleSystem& system) { CreateParticleBuffers(system); });
}
