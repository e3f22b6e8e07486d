/*
 * Turns a built-in mesh block into a scene instance. The block is checked by its scrambled header,
 * rebased into a fresh mesh, handed to a new instance and bound to a material library that lives
 * only for the call. Until the scene takes the instance a smart pointer owns it, so an early
 * return leaves the scene untouched.
 */
#include "engine/primitives/primitive.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/instances/instanceops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/meshes/kvmformat.h"
#include "engine/meshes/meshblock.h"
#include "engine/meshes/meshops.h"
#include "engine/primitives/primitiveblocks.h"
#include "foundation/base/trace.h"
#include "foundation/files/headerscramble.h"
#include "foundation/text/lasterror.h"

namespace {

constexpr const char* kMaterialName = "PrimMat";

int WrongVersion() {
  SetError(kEngineError, "Wrong KVM version for primitive");
  return -1;
}

// The built-in block of the type whose kept header reads back as the mesh
// file's header text; null otherwise.
const PrimitiveBlock* CheckedBlock(std::int32_t type) {
  // Types count from 1 and the table from 0: type 3 reads entry 2, while 0 and 6 are refused.
  if (type < 1 || type > kPrimitiveTypeCount) return nullptr;
  const PrimitiveBlock& block = kPrimitiveBlocks[type - 1];
  // The block must reach past the end of the header before the header is read from it.
  if (block.size < kPrimitiveHeaderOffset + kvm::kHeaderSize) return nullptr;
  std::uint8_t header[kvm::kHeaderSize];
  UnscrambleHeader16(block.bytes + kPrimitiveHeaderOffset, header);
  return std::memcmp(header, kvm::kHeaderText, kvm::kHeaderSize) == 0 ? &block : nullptr;
}

}  // namespace

int CreatePrimitive(Scene* scene, Instance** out, const char* name, const char* textureName, std::int32_t type,
                    std::int32_t /*unused*/) {
  auto instance = std::make_unique<Instance>(scene);
  SetInstanceNameAndFlags(*instance, name, kCreateMoveable);
  // The same material goes into this library, which BindMesh reads, and into the global one; every
  // exit below clears the local one.
  MaterialLibrary local;
  if (FindOrMakeMaterial(local, kMaterialName, nullptr, 0, 0, textureName) != 0 ||
      FindOrMakeMaterial(GlobalMaterialLibrary(), kMaterialName, nullptr, 0, 0, textureName) != 0) {
    ClearMaterialLibrary(local, true);
    return -1;
  }
  const PrimitiveBlock* block = CheckedBlock(type);
  if (block == nullptr) {
    ClearMaterialLibrary(local, true);
    return WrongVersion();
  }
  auto mesh = std::make_unique<Mesh>();
  std::string fault;
  if (!RebaseMeshBlock(block->bytes, block->size, *mesh, fault)) {
    // The detailed fault goes only to the trace; the caller gets the version error.
    TRACE(1, "Primitive %s: %s", block->name, fault.c_str());
    ClearMaterialLibrary(local, true);
    return WrongVersion();
  }
  // The plain pointer stays usable after the instance takes over the mesh.
  Mesh* made = mesh.get();
  made->instance = instance.get();
  AddInstanceMesh(*instance, std::move(mesh));
  instance->flags |= Instance::kMoveable;
  if (BindMesh(*made, local) != 0) {
    ClearMaterialLibrary(local, true);
    ReleaseInstanceContents(*instance);
    SetError(kEngineError, "Error during mesh initialization for primitive");
    return -1;
  }
  ClearMaterialLibrary(local, true);
  InitInstance(*instance, name, nullptr, 0, kCreateMoveable);  // bounds around the mesh
  // Ownership is given up only here, once nothing further can fail.
  Instance* placed = instance.release();
  AddInstanceToScene(scene, placed);
  if (out != nullptr) *out = placed;
  return 0;
}
