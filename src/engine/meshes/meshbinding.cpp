/*
 * Ties a mesh's sections to global materials, shaders and draw passes, and gives the material uses
 * back on release. BindMesh runs BindSection on the sections in turn: it settles the vertex
 * layout, finds the material by name, prepares shader and textures, then chooses the pass. The
 * flags that sections add to the mesh on the way decide its draw bucket, so that comes last. When
 * a section fails, BindMesh returns -1 with the earlier ones still bound; ReleaseMesh copes with
 * that state, because kMaterialBound marks the uses taken and the bucket is set only after the
 * sections succeed.
 */
#include <algorithm>
#include <cstring>

#include "engine/boundedname.h"
#include "engine/instances/instance.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/meshes/kvmformat.h"
#include "engine/meshes/meshops.h"
#include "foundation/base/trace.h"
#include "foundation/engine/loadprogress.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Reports the error last set, so SetError has to come before it; the -1 lets callers fail in one
// return.
int Fail() {
  ReportError();
  return -1;
}

// Interleaves the position, tangent and texture-coordinate streams into the
// section's own vertex array (64 bytes a vertex, 88 with tangents).
void InterleaveStreams(MeshSection& section) {
  // Tangents, when present, go between the position bytes and the texture coordinates. The second
  // and fourth streams are not carried over and are lost when the streams are emptied below.
  const bool tangents = (section.flags & kvm::kTangentStream) != 0;
  const std::size_t stride = tangents ? 88 : 64;
  const std::size_t count = static_cast<std::size_t>(section.vertexCount);
  std::vector<std::uint8_t> vertices(count * stride);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* out = vertices.data() + i * stride;
    std::memcpy(out, section.streams[0].data() + i * kvm::kPositionBytes, kvm::kPositionBytes);
    std::size_t at = kvm::kPositionBytes;
    if (tangents) {
      std::memcpy(out + at, section.streams[4].data() + i * kvm::kTangentBytes, kvm::kTangentBytes);
      at += kvm::kTangentBytes;
    }
    std::memcpy(out + at, section.streams[2].data() + i * kvm::kTexCoordBytes, kvm::kTexCoordBytes);
  }
  section.vertices = std::move(vertices);
  section.flags |= tangents ? MeshSection::kVertices88 : MeshSection::kVertices64;
  // VertexBytes reads the position stream while stream bits are set. They must go together with
  // the streams, or it would look in an emptied array instead of the new vertices.
  section.flags &= ~MeshSection::kStreamBits;
  for (auto& stream : section.streams) stream = {};
}

std::uint32_t RenderStateWord(const Material& material) {
  // The bits are added, not or-ed, so they can carry: kBlended with kStateC gives 0x900 + 0x800 =
  // 0x1100. BindSection adjusts the word further by stage.
  std::uint32_t r = 0x100;
  if ((material.flags & Material::kBlended) != 0) r = 0x900;
  if ((material.flags & Material::kStateC) != 0) r += 0x800;
  if ((material.flags & Material::kStateB) != 0) r += 0x4;
  if ((material.flags & Material::kStateA) != 0) r += 0x400;
  return r;
}

// The pass for a section, with the flags to add to the mesh and the section. When known is false
// the other values mean nothing and the section keeps the pass it had.
struct PassChoice {
  bool known = true;
  std::int32_t pass = 0;
  std::uint32_t meshFlags = 0;
  std::uint32_t sectionFlags = 0;
};

PassChoice ChoosePass(std::uint32_t materialFlags, bool bit31) {
  const std::uint32_t bits = materialFlags & (Material::kBlended | Material::kFirstPasses | Material::kPassSeven |
                                              Material::kStateC);
  // Matches the whole combination of the four bits, so a mix not listed falls to the default
  // instead of to a partial match. For kBlended alone, bit 31 of the mesh flags turns pass 6 into
  // pass 5.
  switch (bits) {
    case 0: return {true, bit31 ? 3 : 2, 0, MeshSection::kOpaquePass};
    case Material::kBlended: return {true, bit31 ? 5 : 6, Mesh::kTranslucent, 0};
    case Material::kFirstPasses: return {true, 0, Mesh::kNoZBuffer, MeshSection::kOpaquePass};
    case Material::kBlended | Material::kFirstPasses: return {true, 1, Mesh::kNoZBuffer | Mesh::kTranslucent, 0};
    case Material::kBlended | Material::kPassSeven: return {true, 7, Mesh::kPassSeven | Mesh::kTranslucent, 0};
    case Material::kStateC:
      return bit31 ? PassChoice{true, 5, Mesh::kTranslucent, 0}
                   : PassChoice{true, 4, Mesh::kPassFour | Mesh::kTranslucent, 0};
    default: return {false, 0, 0, 0};
  }
}

// Takes the mesh's flags after its sections have added theirs, so one blended section is enough: a
// mesh with sections in passes 2 and 6 carries kTranslucent and lands in bucket 6. The order of
// the tests settles which flag wins when several are set.
std::int32_t ChooseBucket(std::uint32_t f) {
  if ((f & Mesh::kTranslucent) == 0) {
    if ((f & Mesh::kNoZBuffer) != 0) return 0;
    if ((f & Mesh::kFileBit31) != 0) return 3;
    return 2;
  }
  if ((f & Mesh::kPassSeven) != 0) return 7;
  if ((f & Mesh::kNoZBuffer) != 0) return 1;
  if ((f & Mesh::kPassFour) != 0) return 4;
  if ((f & Mesh::kFileBit31) != 0) return 5;
  return 6;
}

template <typename T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Adds the section to the target's totals, with vertices counted apart by layout. It relies on the
// layout flags, so it must run after the section has been interleaved or marked as 128-byte.
void CountOn(Instance* target, const MeshSection& section) {
  if (target == nullptr) return;
  target->indexTotal += section.indexCount;
  if ((section.flags & MeshSection::kVertices128) != 0) {
    target->vertexTotal128 += section.vertexCount;
  } else if ((section.flags & MeshSection::kVertices88) != 0) {
    target->vertexTotal88 += section.vertexCount;
  } else {
    target->vertexTotal64 += section.vertexCount;
  }
}

int BindSection(Mesh& mesh, MeshSection& section, const MaterialLibrary& localLibrary, Instance* target) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  Instance* instance = mesh.instance;
  const bool moveable = instance != nullptr && (instance->flags & Instance::kMoveable) != 0;
  // The second stream alone does not make stream form, the same test as in VertexBytes; such a
  // section already holds 128-byte vertices and needs only its flags settled.
  if ((section.flags & (kvm::kAnyStream & ~kvm::kSecondStream)) != 0) {
    InterleaveStreams(section);
  } else {
    section.flags &= ~MeshSection::kStreamBits;
    section.flags |= MeshSection::kVertices128;
    section.streams = {};
  }
  section.mesh = &mesh;
  section.owner = instance;
  section.worldMatrix = instance != nullptr ? &instance->worldMatrix : nullptr;
  section.reflectedMatrix = instance != nullptr ? &instance->reflectMatrix : nullptr;
  std::fill(std::begin(section.drawWords), std::end(section.drawWords), 0);
  section.drawFloat = 1.0f;
  std::fill(std::begin(section.drawFloats), std::end(section.drawFloats), 0.0f);
  section.zBias = 0.0f;

  // The section's index has meaning only in the mesh's own library. The material found there
  // serves to look up its namesake in the global library, which is the one bound; failing either
  // step ends the binding.
  const Material* local = GetLibraryMaterial(localLibrary, static_cast<std::int32_t>(section.materialIndex));
  Material* material = local != nullptr ? FindLibraryMaterialByName(GlobalMaterialLibrary(), *local) : nullptr;
  if (material == nullptr) {
    SetError(kEngineError, "Material global/local mismatch.");
    return Fail();
  }
  section.material = material;

  section.shader = device.PrepareSection(*material);
  if (section.shader == nullptr) {
    SetError(kEngineError, "Could not find shader %s for mesh %s", GetMaterialShaderName(*material, 99), mesh.name);
    return Fail();
  }
  const std::int32_t first = GetMaterialFirstStage(*material, 99);
  const std::int32_t count = GetMaterialStageCount(*material, 99);
  // The end is one past the last stage: first 2 with 3 stages gives 5.
  material->levelFirstCache = first;
  material->levelEndCache = first + count;
  CountOn(target, section);

  // A list takes three indices a triangle, so 36 indices make 12. Otherwise the indices run as a
  // strip, where each index after the second makes one: 36 give 34, and fewer than three give none
  // instead of a negative count.
  if ((mesh.flags & Mesh::kTriangleList) != 0) {
    section.flags |= MeshSection::kTriangleList;
    section.primitiveType = 4;
    section.primitiveCount = section.indexCount / 3;
  } else {
    section.primitiveType = 5;
    section.primitiveCount = section.indexCount >= 3 ? section.indexCount - 2 : 0;
  }
  if (moveable) {
    instance->worldMatrix.flags &= ~1u;
    section.flags |= MeshSection::kMoveable;
  }

  std::uint32_t r = RenderStateWord(*material);
  const ShaderPass* firstPass = section.shader->passes.empty() ? nullptr : &section.shader->passes.front();
  // i counts from the material's first stage and also picks the entry in the shader's first pass.
  // Stages beyond that pass's entries keep their sampler values and switches.
  for (std::int32_t i = 0; i < count; ++i) {
    TextureStage* stage = GetMaterialStage(*material, first + i);
    if (stage == nullptr) continue;
    // One such stage marks the whole mesh as animated, which puts it on the scene's animated list
    // in BindMesh.
    if (stage->frameCount > 1 && stage->animMode != 6) {
      section.flags |= MeshSection::kAnimatedStages;
      mesh.flags |= Mesh::kAnimated;
    }
    if ((stage->flags & TextureStage::kColourKeyed) != 0) r += 0x1;
    // Takes back the bit that kStateA put into the word.
    if ((stage->kind & 0x2) != 0) r &= ~0x400u;
    if (firstPass != nullptr && static_cast<std::int32_t>(firstPass->stages.size()) > i) {
      const ShaderStageEntry& entry = firstPass->stages[static_cast<std::size_t>(i)];
      // Only 1 and 2 are taken over; other values become 0.
      for (int k = 0; k < 3; ++k)
        stage->samplerValues[k] = entry.samplerValues[k] == 1 || entry.samplerValues[k] == 2 ? entry.samplerValues[k] : 0;
      for (int k = 0; k < 2; ++k) stage->switches[k] = entry.switches[k] != 0 ? 1 : 0;
    }
  }
  if (LoadMaterialTextures(*material) != 0) {
    SetError(kEngineError, "Error loading global material %s", material->name);
    return Fail();
  }
  SetMaterialStateFlags(*material, r, material->currentLevel);

  const PassChoice choice = ChoosePass(material->flags, (mesh.flags & Mesh::kFileBit31) != 0);
  if (choice.known) {
    section.passIndex = choice.pass;
    mesh.flags |= choice.meshFlags;
    section.flags |= choice.sectionFlags;
  }
  // The pass indexes the shader's and the device's arrays below. An unknown combination leaves an
  // earlier value here, so it is brought into range first.
  section.passIndex = std::clamp(section.passIndex, 0, Shader::kPassCount - 1);
  section.bufferPositions[0] = section.bufferPositions[1] = 0;
  // Counts a shader once for each pass it serves, however many sections share it.
  if (!section.shader->usedForPass[section.passIndex]) {
    section.shader->usedForPass[section.passIndex] = true;
    ++device.passUseCounts[section.passIndex];
  }
  section.shader->AddMaterialPass(material, section.passIndex);
  AddMaterialPassUse(*material, section.passIndex);
  // Marked bound only once its use is counted, so that releasing a mesh
  // whose binding stopped early gives back exactly the uses it took.
  section.flags |= MeshSection::kMaterialBound;

  if ((mesh.flags & Mesh::kReflect) != 0 || (instance != nullptr && (instance->flags & Instance::kReflective) != 0))
    section.flags |= MeshSection::kReflected;
  if ((mesh.flags & Mesh::kDeformable) != 0) section.flags |= MeshSection::kDeformable;
  // The top byte is masked off: 0xFF000000 does not count as emissive, 0x00000001 does.
  std::uint32_t packed = 0;
  GetMaterialColorPacked(*material, kEmissiveColour, packed);
  if ((packed & 0xFFFFFFu) != 0) section.flags |= MeshSection::kEmissive;
  return 0;
}

}  // namespace

int BindMesh(Mesh& mesh, const MaterialLibrary& localLibrary) {
  Instance* target = GetMeshRootInstance(mesh);
  if (target == nullptr) target = mesh.instance;
  // Done before the sections are bound, so their error messages show the name in capitals.
  for (char& c : mesh.name) c = AsciiToUpper(c);
  for (MeshSection& section : mesh.sections)
    if (BindSection(mesh, section, localLibrary, target) != 0) return -1;

  Instance* instance = mesh.instance;
  Scene* scene = instance != nullptr ? instance->scene : nullptr;
  mesh.bucket = ChooseBucket(mesh.flags);
  if (scene != nullptr) {
    ++scene->bucketCounts[mesh.bucket];
    if ((mesh.flags & Mesh::kAnimated) != 0) AddOnce(scene->animatedMeshes, &mesh);
  }
  // A mesh under a parent is listed with that parent. Otherwise its own instance holds it, and the
  // instance also joins the scene's moveable or static lit list; AddOnce keeps several lit meshes
  // from listing the same instance twice.
  if ((mesh.flags & Mesh::kLit) != 0 && instance != nullptr) {
    if (instance->parent != nullptr) {
      AddOnce(instance->parent->litMeshes, &mesh);
    } else {
      if (scene != nullptr) {
        const bool moveable = (instance->flags & Instance::kMoveable) != 0;
        AddOnce(moveable ? scene->moveableLitInstances : scene->staticLitInstances, instance);
        instance->flags |= moveable ? Instance::kMoveableLit : Instance::kStaticLit;
      }
      AddOnce(instance->litMeshes, &mesh);
    }
  }
  std::copy(std::begin(mesh.box), std::end(mesh.box), mesh.worldBox);
  mesh.lodReference = nullptr;
  mesh.runtimeWord = 0;
  ReportLoadProgress(false);
  return 0;
}

void ReleaseMeshBuffers(Mesh& mesh) {
  // The device takes its own base part of each section. The pointers hold only while mesh.sections
  // is not resized.
  std::vector<DeviceSection*> sections;
  sections.reserve(mesh.sections.size());
  for (MeshSection& section : mesh.sections) sections.push_back(&section);
  CurrentGraphicsDevice().ReleaseMeshGeometry(sections, mesh.flags);
}

void ReleaseMesh(Mesh& mesh) {
  for (MeshSection& section : mesh.sections) {
    if ((section.flags & MeshSection::kMaterialBound) != 0 && section.material != nullptr) {
      RemoveMaterialPassUse(*section.material, section.passIndex);
      // Its last use in the pass: the shader's bucket must not keep it.
      Material::PassUse& use = section.material->passUse[std::clamp(section.passIndex, 0, Material::kPassCount - 1)];
      // The use was given back just above, so zero means no other section draws this material in
      // the pass. The library release comes last because use refers into the material.
      if (use.count == 0 && section.shader != nullptr) {
        section.shader->RemoveMaterialPass(section.material, section.passIndex);
        use.registeredWithShader = false;
      }
      ReleaseLibraryMaterial(GlobalMaterialLibrary(), section.material, false);
    }
    // Clearing the pointer and the flag, like the bucket below, keeps a second release from giving
    // the same use back twice.
    section.material = nullptr;
    section.flags &= ~MeshSection::kMaterialBound;
  }
  ReleaseMeshBuffers(mesh);
  mesh.animations = nullptr;
  Scene* scene = mesh.instance != nullptr ? mesh.instance->scene : nullptr;
  if (scene != nullptr) {
    std::erase(scene->animatedMeshes, &mesh);
    if (mesh.bucket >= 0 && scene->bucketCounts[mesh.bucket] > 0) --scene->bucketCounts[mesh.bucket];
  }
  mesh.bucket = -1;
  if (mesh.instance != nullptr) std::erase(mesh.instance->litMeshes, &mesh);
}
