/*
 * Loads a mesh file into an instance: header, block size, mesh block and then a material library,
 * read in that order from one file in memory. The library is read twice, first into a local one
 * that checks and resolves the sections' material indices, then into the global one that supplies
 * the shared materials. A unique_ptr owns the mesh until AddInstanceMesh takes it, so an earlier
 * failure leaves the instance's meshes alone.
 */
#include "engine/meshes/meshfile.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/animation/meshanimations.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/materiallibrary.h"
#include "engine/meshes/kvmformat.h"
#include "engine/meshes/meshblock.h"
#include "engine/meshes/meshops.h"
#include "engine/reflections/rendersources.h"
#include "foundation/base/trace.h"
#include "foundation/engine/enginefile.h"
#include "foundation/files/headerscramble.h"
#include "foundation/text/lasterror.h"
#include "foundation/text/textutil.h"

namespace {

// Accepts the header text either plain or scrambled. The caller must make sure that kHeaderSize
// bytes are there to read.
bool HeaderMatches(const std::uint8_t* header) {
  if (std::memcmp(header, kvm::kHeaderText, kvm::kHeaderSize) == 0) return true;
  std::uint8_t plain[kvm::kHeaderSize];
  UnscrambleHeader16(header, plain);
  return std::memcmp(plain, kvm::kHeaderText, kvm::kHeaderSize) == 0;
}

// The format needs exactly one %s, for the path. The result is always -1, so a caller can return
// it directly.
int Fail(const char* format, const char* path, bool report) {
  SetError(kEngineError, format, path);
  if (report) ReportError();
  return -1;
}

// Every section's material index must name an entry of the file's library.
bool MaterialIndicesValid(const Mesh& mesh, const MaterialLibrary& local, std::string& fault) {
  // Runs before any binding, so a bad index is refused while the global library is still
  // untouched.
  for (std::size_t s = 0; s < mesh.sections.size(); ++s) {
    if (GetLibraryMaterial(local, static_cast<std::int32_t>(mesh.sections[s].materialIndex)) == nullptr) {
      fault = "section " + std::to_string(s) + " names material " + std::to_string(mesh.sections[s].materialIndex) +
              " of " + std::to_string(local.materials.size());
      return false;
    }
  }
  return true;
}

// The path without its extension (folders kept), at most 511 characters.
std::string MeshNameOf(const char* path) {
  // Only the last dot counts: "a.b.kvm" becomes "a.b". The length is bounded before the search, so
  // a dot beyond 511 characters is not seen.
  std::string name(path, strnlen(path, 511));
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace

int LoadMeshFile(Instance& instance, const char* path, std::int32_t* blockSize, MaterialLibrary** localLibrary,
                 std::uint32_t loadFlags) {
  if (path == nullptr) path = "";
  std::unique_ptr<EngineFileData> file = OpenEngineFile(path);
  if (!file) return Fail("Error loading mesh file %s to memory", path, false);
  const auto* bytes = file->data.get();
  if (file->size < static_cast<std::int32_t>(kvm::kHeaderSize) || !HeaderMatches(bytes))
    return Fail("Wrong KVM version (or KVM version not allowed) for file %s", path, true);
  file->Seek(static_cast<std::int32_t>(kvm::kHeaderSize), EngineFileData::kFromStart);
  std::uint32_t n = 0;
  const bool sizeRead = file->Read(&n, sizeof n) == static_cast<std::int32_t>(sizeof n);
  // The size is compared with what follows the size word, so the parse below stays inside the
  // file's memory. With 80 bytes left, a block of 81 is refused.
  if (!sizeRead || n > static_cast<std::uint32_t>(file->size - file->position)) {
    TRACE(1, "Mesh file %s: block of %u bytes, %d bytes follow", path, n, file->size - file->position);
    return Fail("Error reading mesh from KVM file %s", path, true);
  }
  auto mesh = std::make_unique<Mesh>();
  std::string fault;
  if (!RebaseMeshBlock(bytes + file->position, n, *mesh, fault)) {
    TRACE(1, "Mesh file %s: %s", path, fault.c_str());
    return Fail("Error reading mesh from KVM file %s", path, true);
  }
  // The parse read the block straight from memory and did not move the file position, so the block
  // is skipped here. The position after it is kept for the second library read.
  file->Seek(static_cast<std::int32_t>(n), EngineFileData::kFromCurrent);
  const std::int32_t materialsAt = file->position;

  auto local = std::make_unique<MaterialLibrary>();
  if (ReadMaterialLibrary(*local, path, file.get()) != 0)
    return Fail("Error reading material lib from KVM file %s", path, false);
  if (!MaterialIndicesValid(*mesh, *local, fault)) {
    TRACE(1, "Mesh file %s: %s", path, fault.c_str());
    return Fail("Error reading mesh from KVM file %s", path, true);
  }

  // A partial load ends here: no global materials, binding, pose or animations. Releasing the
  // local library passes its ownership to the caller.
  if ((loadFlags & kPartialMeshLoad) != 0) {
    mesh->instance = &instance;
    AddInstanceMesh(instance, std::move(mesh));
    if (blockSize == nullptr || localLibrary == nullptr)
      return Fail("Invalid partial mesh load return pointers for KVM file %s", path, false);
    *blockSize = static_cast<std::int32_t>(n);
    *localLibrary = local.release();
    return 0;
  }

  // Back to the start of the library, since the local read moved past it. The global entries must
  // exist before BindMesh looks them up by name.
  file->Seek(materialsAt, EngineFileData::kFromStart);
  if (ReadMaterialLibrary(GlobalMaterialLibrary(), path, file.get()) != 0) {
    ClearMaterialLibrary(*local, true);
    return Fail("Error reading material lib from KVM file %s", path, false);
  }
  file.reset();
  mesh->instance = &instance;
  // BindMesh has set its own error, so -1 is returned without Fail. ReleaseMesh gives back what
  // the sections bound before the failure, and the unique_ptr then frees the mesh itself.
  if (BindMesh(*mesh, *local) != 0) {
    ClearMaterialLibrary(*local, true);
    ReleaseMesh(*mesh);
    return -1;
  }
  ClearMaterialLibrary(*local, true);
  // Meshes loaded after the scene (the cars) find the mappers already made.
  BindMaterialRenderSources();

  // A stored name that differs from the file's only in case is kept.
  const std::string name = MeshNameOf(path);
  if (!StrIEqual(name.c_str(), mesh->name)) SetMeshName(*mesh, name.c_str());
  SetInstancePose(instance, mesh->pose[0], mesh->pose[1], mesh->pose[2], mesh->pose[3], mesh->pose[4], mesh->pose[5]);
  LoadMeshAnimations(*mesh, path);
  // This comes last because the move empties the pointer, and the name, pose and animation steps
  // above still need the mesh.
  AddInstanceMesh(instance, std::move(mesh));
  return 0;
}
