#pragma once
// ParticleSystem: many copies of one small piece of geometry (a built-in
// quad, or the one triangle list of a mesh file) drawn with one call. Each
// copy is an emitter with its own frame and colour; the active emitters
// stay packed at the front of the active list and of the device buffers,
// so that only they are drawn. In per-particle data mode the owner writes
// each copy's vertices itself. A scene owns its systems in two lists, the
// blended ones apart, which the device's scene pass draws in the views that
// draw particles.
#include <cstdint>
#include <vector>

#include "engine/meshes/mesh.h"
#include "engine/particles/particledescription.h"
#include "engine/particles/particleemitter.h"
#include "foundation/engine/particlesystemrecord.h"

struct MaterialLibrary;
struct Scene;
struct View;

struct ParticleSystem : ParticleSystemRecord {
  static constexpr std::size_t kNameSize = 32;
  static constexpr std::int32_t kVertexSize = 64;
  // The most vertices a system may hold: its indices are 16-bit.
  static constexpr std::int64_t kMaxVertices = 65536;

  // System flags (ParticleSystemRecord::flags).
  static constexpr std::uint32_t kPlane = 0x1;
  static constexpr std::uint32_t kKvm = 0x8;
  static constexpr std::uint32_t kFaceViewer = 0x10;
  static constexpr std::uint32_t kFaceViewerUpright = 0x20;
  static constexpr std::uint32_t kBackToFront = 0x40;
  static constexpr std::uint32_t kDrawable = 0x100;
  static constexpr std::uint32_t kPerParticleData = 0x200;
  static constexpr std::uint32_t kEmitterBlocks = 0x400;
  static constexpr std::uint32_t kSingleSided = 0x800;
  static constexpr std::uint32_t kKeptBit = 0x1000;
  static constexpr std::uint32_t kDataChanged = 0x80000;
  static constexpr std::uint32_t kNearOverride = 0x100000;
  static constexpr std::uint32_t kFarOverride = 0x200000;
  static constexpr std::uint32_t kVerticesLocked = 0x1000000;
  static constexpr std::uint32_t kBuffersMade = 0x2000000;
  static constexpr std::uint32_t kStill = 0x4000000;
  // Geometry flags every system's section carries.
  static constexpr std::uint32_t kGeometryFlags = 0x4800;

  // Clears the last error; drawable, everything else empty.
  ParticleSystem();
  // Frees what the system holds (DestroyParticleSystem).
  ~ParticleSystem() override;
  ParticleSystem(const ParticleSystem&) = delete;
  ParticleSystem& operator=(const ParticleSystem&) = delete;

  // Null for n outside the emitters.
  ParticleEmitter* Emitter(std::int32_t n);
  // The vertex block of slot n in emitterData.
  std::uint8_t* SlotBlock(std::int32_t slot);

  char name[kNameSize] = {};
  std::int32_t maxEmitters = 0;
  std::int32_t vertexSize = 0;
  std::vector<ParticleEmitter> emitters;
  std::vector<ParticleEmitter*> activeList;
  MeshSection geometry;
  std::int32_t templateVertexCount = 0;
  std::int32_t templateIndexCount = 0;
  std::vector<std::uint16_t> templateIndices;
  std::int32_t totalVertices = 0;
  std::uint8_t* lockedVertices = nullptr;
  std::vector<std::uint8_t> templateVertices;
  std::vector<std::uint8_t> emitterData;
  float ownerValues[7] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 100.0f};
  float nearOverride = 0.0f;
  float farOverride = 0.0f;
};

// The 64-byte vertex the copies are made of.
struct ParticleVertex {
  float position[3];
  float normal[3];
  std::uint32_t diffuse;
  std::uint32_t specular;
  float uv[8];
};
static_assert(sizeof(ParticleVertex) == ParticleSystem::kVertexSize);

// Builds a system from the description (mesh particles with 0x8, else the
// quad) into the scene's blended or unblended list. 0 and *out; -1 with the
// engine's error set and *out null, nothing left behind (also without a
// scene to hold it).
int CreateParticleSystem(Scene* scene, ParticleSystem** out, const ParticleDescription& description);
// Takes the system out of whichever list of the scene holds it and frees
// it; null is ignored. 0; -1 (nothing freed) when the scene does not hold it.
int DestroySceneParticleSystem(Scene* scene, ParticleSystem* system);
// Frees the material use, the device buffers and the arrays (again safe).
void DestroyParticleSystem(ParticleSystem& system);
// The builders (CreateParticleSystem runs them): 0, or -1 with the error set.
int BuildPlaneParticles(ParticleSystem& system, const ParticleDescription& description);
int BuildKvmParticles(ParticleSystem& system, const ParticleDescription& description, Scene* scene);
// The library the particle materials live in, apart from the meshes'.
MaterialLibrary& ParticleMaterialLibrary();
