/*
 * Builds, sizes and frees systems that draw many copies of one small geometry.
 * CreateParticleSystem picks a builder by the description's flags; the builder takes a material,
 * settles the system's flags, has SizeSystem allocate the arrays, fills the template, copies it
 * into the emitter blocks and last makes the device buffers. The order matters, since later steps
 * read the sizes and flags set by earlier ones. A failed build just returns, and the half-built
 * system's destructor gives back what it holds.
 */
#include "engine/particles/particlesystem.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "engine/instances/instanceops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/particles/particlebuffers.h"
#include "foundation/base/trace.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr const char* kUnlitShader = "L0NOLIGHTING";
constexpr const char* kLitShader = "L0NONDIRECTIONALT0";
constexpr const char* kMeshInstanceName = "PTEMP";
constexpr std::uint32_t kBlendedStageWord = 0x8001;
constexpr std::int32_t kSourceAlpha = 5;
constexpr std::int32_t kInverseSourceAlpha = 6;
constexpr std::int32_t kTriangleListPrimitive = 4;

// The quad's corners in its own x-y plane: x, y, then u, v.
constexpr float kQuadCorners[4][4] = {{-0.5f, 0.5f, 0.0f, 0.0f},
                                      {-0.5f, -0.5f, 0.0f, 1.0f},
                                      {0.5f, -0.5f, 1.0f, 1.0f},
                                      {0.5f, 0.5f, 1.0f, 0.0f}};
constexpr std::uint16_t kFrontIndices[6] = {0, 1, 2, 2, 3, 0};
// The same two triangles wound the other way, so that the quad also shows from behind: 0, 1, 2
// becomes 0, 2, 1.
constexpr std::uint16_t kBackIndices[6] = {3, 2, 0, 0, 2, 1};

template <std::size_t N>
void CopyName(char (&target)[N], const char* source) {
  // strncpy does not end a string that fills its limit, so the last byte is set by hand: a 32-byte
  // name holds at most 31 characters.
  std::strncpy(target, source, N - 1);
  target[N - 1] = '\0';
}

// Emitters, their count and the sizes that follow from the copy's
// geometry; false (error set) when the copies would not fit 16-bit indices.
bool SizeSystem(ParticleSystem& system, std::int32_t count, std::int32_t vertices, std::int32_t indices) {
  // The product is taken in 64 bits so that a huge count cannot wrap round and pass the test. For
  // quads, 16384 copies need 65536 vertices and fit; 16385 need 65540 and are refused.
  const std::int64_t total = static_cast<std::int64_t>(count) * vertices;
  if (total > ParticleSystem::kMaxVertices) {
    SetError(kEngineError, "Particle system %s needs %lld vertices, more than %lld", system.name,
             static_cast<long long>(total), static_cast<long long>(ParticleSystem::kMaxVertices));
    return false;
  }
  system.maxEmitters = count;
  system.verticesPerEmitter = vertices;
  system.indicesPerEmitter = indices;
  system.templateVertexCount = vertices;
  system.templateIndexCount = indices;
  system.totalVertices = static_cast<std::int32_t>(total);
  system.vertexSize = ParticleSystem::kVertexSize;
  // The active list will hold pointers into this vector, so it must not be resized while emitters
  // are active.
  system.emitters.assign(static_cast<std::size_t>(count), ParticleEmitter{});
  system.activeList.assign(static_cast<std::size_t>(count), nullptr);
  system.geometry.vertexCount = system.totalVertices;
  system.geometry.indexCount = count * indices;
  system.geometry.primitiveType = kTriangleListPrimitive;
  system.geometry.primitiveCount = system.geometry.indexCount / 3;
  system.geometry.flags |= ParticleSystem::kGeometryFlags;
  system.templateVertices.assign(static_cast<std::size_t>(vertices) * ParticleSystem::kVertexSize, 0);
  system.emitterData.assign(static_cast<std::size_t>(system.totalVertices) * ParticleSystem::kVertexSize, 0);
  return true;
}

// With emitter blocks, each emitter's block starts as the template.
void FillEmitterBlocks(ParticleSystem& system) {
  // Call after SizeSystem and once the template is filled. Without the flag the block pointers
  // stay null until ActivateEmitter sets them.
  if ((system.flags & ParticleSystem::kEmitterBlocks) == 0) return;
  for (std::int32_t j = 0; j < system.maxEmitters; ++j) {
    std::uint8_t* block = system.SlotBlock(j);
    std::memcpy(block, system.templateVertices.data(), system.templateVertices.size());
    system.emitters[static_cast<std::size_t>(j)].block = block;
  }
}

}  // namespace

ParticleSystem::ParticleSystem() {
  ClearError();
  flags = kDrawable;
  verticesPerEmitter = 0;
  indicesPerEmitter = 0;
  // Points into this same object, so a copied system would still refer to the old one's geometry.
  section = &geometry;
}

ParticleSystem::~ParticleSystem() { DestroyParticleSystem(*this); }

ParticleEmitter* ParticleSystem::Emitter(std::int32_t n) {
  return n >= 0 && n < maxEmitters ? &emitters[static_cast<std::size_t>(n)] : nullptr;
}

// There is no range check: slot must be from 0 to maxEmitters - 1. For quads, slot 3 starts at
// byte 3 * 4 * 64 = 768.
std::uint8_t* ParticleSystem::SlotBlock(std::int32_t slot) {
  return emitterData.data() + static_cast<std::size_t>(slot) * static_cast<std::size_t>(verticesPerEmitter) *
                                  static_cast<std::size_t>(kVertexSize);
}

MaterialLibrary& ParticleMaterialLibrary() {
  static MaterialLibrary library;
  return library;
}

int CreateParticleSystem(Scene* scene, ParticleSystem** out, const ParticleDescription& description) {
  if (out != nullptr) *out = nullptr;
  if (scene == nullptr) {
    SetError(kEngineError, "No scene to hold particle system %s", description.name.data());
    return -1;
  }
  auto system = std::make_unique<ParticleSystem>();
  const int built = (description.flags & ParticleDescription::kKvm) != 0
                        ? BuildKvmParticles(*system, description, scene)
                        : BuildPlaneParticles(*system, description);
  if (built != 0) return -1;  // the system's destructor frees what was made
  ParticleSystem* made = system.get();
  // The list is chosen from the material rather than the description, because a mesh brings its
  // own material. A system without a material goes with the unblended ones.
  const bool blended =
      made->geometry.material != nullptr && (made->geometry.material->flags & Material::kBlended) != 0;
  (blended ? scene->blendedParticleSystems : scene->particleSystems).push_back(std::move(system));
  if (out != nullptr) *out = made;
  return 0;
}

int DestroySceneParticleSystem(Scene* scene, ParticleSystem* system) {
  if (system == nullptr) return 0;
  if (scene == nullptr) return -1;
  // The system does not record which list holds it, so both are searched by address.
  for (auto* list : {&scene->particleSystems, &scene->blendedParticleSystems}) {
    const auto it = std::find_if(list->begin(), list->end(), [&](const auto& held) { return held.get() == system; });
    if (it == list->end()) continue;
    list->erase(it);  // its destructor frees it
    return 0;
  }
  return -1;
}

void DestroyParticleSystem(ParticleSystem& system) {
  // The system keeps no note of which library its material came from, so both are asked to release
  // it. Clearing the pointer keeps a second call, such as the destructor's after an explicit one,
  // from giving the use back twice.
  if (Material* material = system.geometry.material) {
    ReleaseLibraryMaterial(ParticleMaterialLibrary(), material, false);
    ReleaseLibraryMaterial(GlobalMaterialLibrary(), material, false);
    system.geometry.material = nullptr;
  }
  ReleaseParticleBuffers(system);
  system.emitterData.clear();
  system.templateVertices.clear();
  system.templateIndices.clear();
  system.emitters.clear();
  system.activeList.clear();
  // With a count of 0, Emitter() returns null for any number, so later emitter calls do nothing.
  system.maxEmitters = 0;
  system.activeCount = 0;
}

int BuildPlaneParticles(ParticleSystem& system, const ParticleDescription& description) {
  if (description.count <= 0) {
    SetError(kEngineError, "Invalid number of particles for system");
    return -1;
  }
  if ((description.flags & ParticleDescription::kPlane) == 0) {
    SetError(kEngineError, "Plane is the only supported type for internal particles");
    return -1;
  }
  const char* materialName = description.name.data();
  const bool blended = (description.materialFlags & ParticleDescription::kAlphaBlended) != 0;
  const std::uint32_t stageWord = description.materialWord | (blended ? kBlendedStageWord : 0u);
  MaterialLibrary& library = ParticleMaterialLibrary();
  Material* material = nullptr;
  if (FindOrMakeMaterial(library, materialName, &material, description.materialFlags, stageWord,
                         description.textureName.data()) != 0 ||
      material == nullptr) {
    SetError(kEngineError, "Error creating material %s for particle system", materialName);
    return -1;
  }
  if (LoadMaterialTextures(*material) != 0) {
    // This system's use is not counted yet, so a count of zero means that no counted user holds
    // the material and it can be removed; a shared one stays in the library.
    if (material->useCount <= 0) RemoveLibraryMaterial(library, material, true);
    SetError(kEngineError, "Error loading material %s for particle system", materialName);
    return -1;
  }
  ++material->useCount;
  // From here on the destructor gives the use back, so the failures below need no clean-up of
  // their own.
  system.geometry.material = material;
  if (blended) {
    material->flags |= Material::kBlended;
    SetMaterialBlend(*material, kSourceAlpha, kInverseSourceAlpha);
  }
  CopyName(system.name, materialName);
  // toupper is undefined for most negative values, which a plain char can hold, so each one passes
  // through unsigned char.
  for (char& c : system.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  const std::uint32_t from = description.flags;
  std::uint32_t flags = system.flags | ParticleSystem::kPlane;
  // A copy that turns to the viewer does not show its back, so it is made single-sided and takes 6
  // indices instead of 12.
  if ((from & ParticleDescription::kFaceViewer) != 0) flags |= ParticleSystem::kFaceViewer | ParticleSystem::kSingleSided;
  if ((from & ParticleDescription::kFaceViewerUpright) != 0) flags |= ParticleSystem::kFaceViewerUpright;
  if ((from & ParticleDescription::kSingleSided) != 0) flags |= ParticleSystem::kSingleSided;
  if ((from & ParticleDescription::kKeptBit) != 0) flags |= ParticleSystem::kKeptBit;
  // Data mode brings the blocks with it, because DataVertex returns null for a system without
  // them.
  if ((from & ParticleDescription::kPerParticleData) != 0)
    flags |= ParticleSystem::kPerParticleData | ParticleSystem::kEmitterBlocks;
  system.flags = flags;

  const bool oneSided = (flags & ParticleSystem::kSingleSided) != 0;
  if (!SizeSystem(system, description.count, 4, oneSided ? 6 : 12)) return -1;
  // A colour whose alpha byte is zero is made opaque: 0x00FF8040 becomes 0xFFFF8040. A fully
  // transparent colour therefore cannot be asked for here.
  const std::uint32_t colour = description.colour < 0x1000000u ? description.colour | 0xFF000000u : description.colour;
  for (std::size_t v = 0; v < 4; ++v) {
    ParticleVertex vertex{};
    vertex.position[0] = kQuadCorners[v][0];
    vertex.position[1] = kQuadCorners[v][1];
    vertex.normal[1] = 1.0f;
    vertex.diffuse = colour;
    vertex.uv[0] = kQuadCorners[v][2];
    vertex.uv[1] = kQuadCorners[v][3];
    std::memcpy(system.templateVertices.data() + v * sizeof vertex, &vertex, sizeof vertex);
  }
  // The number of indices stored here has to match the 6 or 12 given to SizeSystem above.
  system.templateIndices.assign(std::begin(kFrontIndices), std::end(kFrontIndices));
  if (!oneSided) system.templateIndices.insert(system.templateIndices.end(), std::begin(kBackIndices), std::end(kBackIndices));
  FillEmitterBlocks(system);

  vornGraphicsDevice& device = CurrentGraphicsDevice();
  // A named shader wins over the material's unlit flag, and the lit one is used when neither is
  // given. If the device does not find the choice, the unlit shader is tried.
  const char* shaderName = (description.flags & ParticleDescription::kNamedShader) != 0 ? description.shaderName.data()
                           : (description.materialFlags & ParticleDescription::kUnlit) != 0 ? kUnlitShader
                                                                                            : kLitShader;
  system.shader = device.FindShader(shaderName);
  if (system.shader == nullptr) system.shader = device.FindShader(kUnlitShader);
  system.geometry.shader = system.shader;
  return CreateParticleBuffers(system) != 0 ? -1 : 0;
}

// Loads the mesh into a temporary instance, checks it, copies what the system needs and lets the
// instance go. Each exit after the load has to call ReleaseInstanceContents, so a new early return
// must do the same.
int BuildKvmParticles(ParticleSystem& system, const ParticleDescription& description, Scene* scene) {
  if ((description.flags & ParticleDescription::kKvm) == 0) return 0;
  auto instance = std::make_unique<Instance>(scene);
  if (InitInstance(*instance, kMeshInstanceName, description.meshName.data(), 0, 0) != 0 ||
      instance->meshes.empty()) {
    ReleaseInstanceContents(*instance);
    SetError(kEngineError, "Error initializing KVM particle");
    return -1;
  }
  const Mesh& mesh = *instance->meshes.front();
  const char* fault = nullptr;
  // Once these tests pass, the mesh is known to have exactly one section, which the front() call
  // below relies on.
  if ((mesh.flags & Mesh::kTriangleList) == 0) fault = "KVM particle must be a trilist";
  else if (mesh.sections.size() >= 2) fault = "KVM particle must have only 1 trilist";
  else if (mesh.sections.empty()) fault = "Error initializing KVM particle";
  if (fault != nullptr) {
    ReleaseInstanceContents(*instance);
    SetError(kEngineError, "%s", fault);
    return -1;
  }
  const MeshSection& section = mesh.sections.front();
  // The copy's indices must stay inside its own vertices: a file that says
  // otherwise would reach into other copies or past the buffer.
  const bool indicesInside = std::all_of(section.indices.begin(), section.indices.end(), [&](std::uint16_t i) {
    return static_cast<std::int32_t>(i) < section.vertexCount;
  });
  // indexCount is compared with the real length of the list because that many entries are copied
  // below; fewer than 3 would not make one triangle.
  if (section.vertexCount <= 0 || section.indexCount < 3 ||
      static_cast<std::size_t>(section.indexCount) > section.indices.size() || !indicesInside) {
    TRACE(1, "KVM particle %s has indices outside its %d vertices: not used", description.meshName.data(),
          section.vertexCount);
    ReleaseInstanceContents(*instance);
    SetError(kEngineError, "Error initializing KVM particle");
    return -1;
  }
  if (description.count <= 0) {
    ReleaseInstanceContents(*instance);
    SetError(kEngineError, "Invalid number of particles for system");
    return -1;
  }
  CopyName(system.name, description.name.data());
  system.geometry.material = section.material;
  // The use is counted while the instance still holds the material, so releasing the instance does
  // not leave it without a counted user.
  if (section.material != nullptr) ++section.material->useCount;

  const std::uint32_t from = description.flags;
  // Replacing the flags word with the facing bit would drop the drawable
  // bit and leave the system never drawn: the drawable bit stays.
  std::uint32_t flags = system.flags;
  // These assignments replace the whole word, so when both facing bits are asked for the upright
  // one wins. The other bits are added afterwards, or they would be lost.
  if ((from & ParticleDescription::kFaceViewer) != 0) flags = ParticleSystem::kFaceViewer | ParticleSystem::kDrawable;
  if ((from & ParticleDescription::kFaceViewerUpright) != 0)
    flags = ParticleSystem::kFaceViewerUpright | ParticleSystem::kDrawable;
  flags |= ParticleSystem::kKvm;
  if ((from & ParticleDescription::kPerParticleData) != 0)
    flags |= ParticleSystem::kPerParticleData | ParticleSystem::kEmitterBlocks;
  if ((from & ParticleDescription::kKeptBit) != 0) flags |= ParticleSystem::kKeptBit;
  if ((from & ParticleDescription::kEmitterBlocks) != 0) flags |= ParticleSystem::kEmitterBlocks;
  system.flags = flags;

  if (!SizeSystem(system, description.count, section.vertexCount, section.indexCount)) {
    ReleaseInstanceContents(*instance);
    return -1;
  }
  // The size test keeps the copy from reading past the section's vertices. When either test fails,
  // the template keeps the zeros that SizeSystem gave it.
  if ((section.flags & MeshSection::kVertices64) != 0 &&
      section.vertices.size() >= system.templateVertices.size()) {
    std::memcpy(system.templateVertices.data(), section.vertices.data(), system.templateVertices.size());
  }
  system.templateIndices.assign(section.indices.begin(), section.indices.begin() + section.indexCount);
  if (section.zBias > 0.0f) {
    system.geometry.zBias = section.zBias;
    system.geometry.flags |= MeshSection::kZBias;
  }
  // The section belongs to the instance, so everything taken from it must be copied before this
  // call.
  ReleaseInstanceContents(*instance);
  system.shader = CurrentGraphicsDevice().FindShader(kUnlitShader);
  system.geometry.shader = system.shader;
  FillEmitterBlocks(system);
  return CreateParticleBuffers(system) != 0 ? -1 : 0;
}
