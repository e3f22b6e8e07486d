// Mesh geometry into the device's buffers: static sections into the static
// pools, dynamic ones into the dynamic vertex pool, per-instance ones into
// buffers their instance owns; released again with the mesh.
#include <algorithm>
#include <cstring>

#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr std::uint32_t kMeshVerticesResident = 0x800;
constexpr std::uint32_t kMeshIndicesResident = 0x1000;
// While this is unset, UploadMeshGeometry drops both resident marks and treats the mesh as new. It
// is set once an upload has succeeded.
constexpr std::uint32_t kMeshKeepMarks = 0x2000;
constexpr std::uint32_t kMeshDynamic = 0x20000000;

// The component streams of a section and their bytes a vertex.
struct Component {
  std::uint32_t kind;
  std::size_t bytes;
};
// The order must match section.streams, because both are walked with the same index. Each entry's
// bytes are the step from one vertex to the next in that stream.
constexpr Component kComponents[5] = {{VertexBuffer::kGeometry, 32}, {VertexBuffer::kBone, 8},
                                      {VertexBuffer::kBump, 24},     {VertexBuffer::kTexture0, 32},
                                      {VertexBuffer::kTexture1, 32}};

bool Interleaved(const DeviceSection& section) { return !section.vertices.empty(); }

// Gives the vertex layout the allocators need. For interleaved vertices the 128 flag wins over the
// 88 flag; otherwise it joins the kinds of the streams that hold data, and is 0 if none does.
std::uint32_t VertexKinds(const DeviceSection& section) {
  if (Interleaved(section)) {
    return (section.flags & DeviceSection::kVertices128) != 0 ? VertexBuffer::kStandardVertices
           : (section.flags & DeviceSection::kVertices88) != 0 ? VertexBuffer::kWorldBumpVertices
                                                                : VertexBuffer::kWorldVertices;
  }
  std::uint32_t kinds = 0;
  for (std::size_t n = 0; n < 5; ++n) {
    if (!section.streams[n].empty()) kinds |= kComponents[n].kind;
  }
  return kinds;
}

// Copies count elements of `bytes` each into a stream's memory at element
// `at`, as far as both sides hold them.
void CopyInto(DeviceBytes& memory, std::int32_t at, const std::uint8_t* source, std::size_t sourceBytes,
              std::int32_t count, std::size_t bytes) {
  if (at < 0 || count <= 0) return;
  const std::size_t offset = static_cast<std::size_t>(at) * bytes;
  if (offset >= memory.size()) return;
  const std::size_t wanted = std::min(static_cast<std::size_t>(count) * bytes, sourceBytes);
  // Both ends are limited. At element 10 with 32 bytes each, the offset is 320; a 400 byte memory
  // then takes only 80 of the 160 bytes that 5 elements would need.
  std::memcpy(memory.data() + offset, source, std::min(wanted, memory.size() - offset));
}

// A null buffer counts as unlocked, so the unlock helper in UploadSection works after an
// allocation that failed halfway.
bool IsLocked(const VertexBuffer* buffer) { return buffer != nullptr && (buffer->flags & VertexBuffer::kLocked) != 0; }
bool IsLocked(const IndexBuffer* buffer) { return buffer != nullptr && (buffer->flags & VertexBuffer::kLocked) != 0; }

}  // namespace

// Writes only into buffers that are locked and passes over the others without an error; locking is
// up to the caller. With takePositions the data goes to the section's place in a shared buffer,
// otherwise to the start.
void vornGraphicsDevice::CopySectionGeometry(DeviceSection* section, bool indices, bool takePositions) {
  if (section == nullptr) return;
  const std::int32_t vertexAt = takePositions ? section->bufferPositions[0] : 0;
  const std::int32_t indexAt = takePositions ? section->bufferPositions[1] : 0;
  if (VertexBuffer* buffer = section->vertexBuffer; IsLocked(buffer)) {
    if (Interleaved(*section)) {
      CopyInto(buffer->streams[0].memory, vertexAt, section->vertices.data(), section->vertices.size(),
               section->vertexCount, static_cast<std::size_t>(section->VertexSize()));
    } else {
      for (std::size_t n = 0; n < 5; ++n) {
        // A negative slot means the kind has no stream in the buffer, so it is skipped like an
        // empty one.
        const int slot = VertexBuffer::SlotOf(kComponents[n].kind);
        if (section->streams[n].empty() || slot < 0) continue;
        CopyInto(buffer->streams[slot].memory, vertexAt, section->streams[n].data(), section->streams[n].size(),
                 section->vertexCount, kComponents[n].bytes);
      }
    }
  }
  if (indices && section->indexCount > 0 && IsLocked(section->indexBuffer)) {
    // Indices are two bytes each, so position 300 starts at byte 600.
    CopyInto(section->indexBuffer->memory, indexAt, reinterpret_cast<const std::uint8_t*>(section->indices.data()),
             section->indices.size() * 2, section->indexCount, 2);
  }
  ++geometryCopies;
}

// Finds room for a section and copies its data there, by one of three routes. Dynamic is tested
// first and wins if both mode bits are set; with neither, the section is static. Returns 0 only
// for a null section or when no room was found. Since CopySectionGeometry fills locked buffers
// only, fresh allocations must arrive locked.
int vornGraphicsDevice::UploadSection(DeviceSection* section, std::uint32_t mode, std::uintptr_t owner,
                                      std::int32_t poolSize) {
  if (section == nullptr) return 0;
  const std::uint32_t kinds = VertexKinds(*section);
  const bool hasIndices = section->indexCount > 0;
  // Every reservation gets a second try after the textures made room.
  auto reserve = [this](auto&& attempt) {
    // The allocators report success with 0, so the helper turns that into true.
    if (attempt() == 0) return true;
    EvictTextures(false, 0);
    return attempt() == 0;
  };
  auto unlock = [this, section] {
    if (IsLocked(section->vertexBuffer)) UnlockVertexBuffer(section->vertexBuffer, 0);
    if (IsLocked(section->indexBuffer)) UnlockIndexBuffer(section->indexBuffer);
  };
  if ((mode & kUploadDynamic) != 0) {
    if (section->vertexBuffer == nullptr) {
      if (!reserve([&] {
            return AllocDynamicVertices(nullptr, dynamicVertices.defaultSize, section->vertexCount, kinds,
                                        &section->vertexBuffer, &section->bufferPositions[0], false);
          })) {
        return 0;
      }
      // Counts this section among the users of the dynamic buffer, once, when it is first placed
      // there.
      ++section->vertexBuffer->users;
    } else if ((section->flags & DeviceSection::kVerticesChanged) != 0) {
      // Only changed vertices lock the buffer again. Otherwise it stays unlocked and the copy
      // below passes over it.
      LockVertexBuffer(section->vertexBuffer, 0, 0, 0);
    }
    if (hasIndices && section->indexBuffer == nullptr) {
      if (!reserve([&] {
            // Indices of a dynamic section still live in the static index pool.
            return AllocStaticIndices(nullptr, 0, section->indexCount, &section->indexBuffer,
                                      &section->bufferPositions[1], 0, false);
          })) {
        // The vertices may already be placed and locked at this point. They are unlocked but keep
        // their buffer, so a later call goes on from there.
        unlock();
        return 0;
      }
    } else if (hasIndices && (section->flags & DeviceSection::kIndicesChanged) != 0) {
      LockIndexBuffer(section->indexBuffer, 0, 0);
    }
    CopySectionGeometry(section, true, true);
    unlock();
    return 1;
  }
  if ((mode & kUploadPerInstance) != 0) {
    if (section->vertexBuffer != nullptr) {
      LockVertexBuffer(section->vertexBuffer, 0, 0, 0);
      // A second upload for an instance refreshes the vertices only; its indices stay as first
      // copied.
      CopySectionGeometry(section, false, true);
      unlock();
      return 1;
    }
    // Vertices are reserved first, and indices only if that worked and the section has some. Owner
    // and pool size are passed on for buffers belonging to the instance.
    if (!reserve([&] {
          return AllocStaticVertices(nullptr, poolSize, section->vertexCount, kinds, &section->vertexBuffer,
                                     &section->bufferPositions[0], owner, true);
        }) ||
        (hasIndices && !reserve([&] {
          return AllocStaticIndices(nullptr, poolSize, section->indexCount, &section->indexBuffer,
                                    &section->bufferPositions[1], owner, true);
        }))) {
      unlock();
      return 0;
    }
    CopySectionGeometry(section, true, true);
    unlock();
    return 1;
  }
  // Static: once made, a section's copy stays.
  if (section->vertexBuffer != nullptr) return 1;
  if (!reserve([&] {
        return AllocStaticVertices(nullptr, 0, section->vertexCount, kinds, &section->vertexBuffer,
                                   &section->bufferPositions[0], 0, false);
      }) ||
      (hasIndices && !reserve([&] {
        return AllocStaticIndices(nullptr, 0, section->indexCount, &section->indexBuffer,
                                  &section->bufferPositions[1], 0, false);
      }))) {
    unlock();
    return 0;
  }
  CopySectionGeometry(section, true, true);
  return 1;
}

// Brings all sections of a mesh into buffers and records that in meshFlags. An owner selects
// per-instance buffers, unless the mesh is dynamic, which takes precedence in UploadSection.
int vornGraphicsDevice::UploadMeshGeometry(std::vector<DeviceSection*>& sections, std::uint32_t& meshFlags,
                                           std::uintptr_t owner, std::int32_t poolSize) {
  if ((meshFlags & kMeshKeepMarks) == 0) meshFlags &= ~(kMeshVerticesResident | kMeshIndicesResident);
  if ((meshFlags & kMeshVerticesResident) != 0 && (meshFlags & kMeshIndicesResident) != 0) return 1;
  // Tested after the marks, so a mesh already marked resident still reports 1 while the device is
  // lost.
  if (deviceLost) return 0;
  const std::uint32_t mode = (owner != 0 ? kUploadPerInstance : 0) | ((meshFlags & kMeshDynamic) != 0 ? kUploadDynamic : 0);
  for (DeviceSection* section : sections) {
    if (section == nullptr) continue;
    // Only the half that isn't resident is marked changed, so the dynamic route doesn't lock and
    // copy the other half again.
    if ((meshFlags & kMeshVerticesResident) == 0) section->flags |= DeviceSection::kVerticesChanged;
    if ((meshFlags & kMeshIndicesResident) == 0) section->flags |= DeviceSection::kIndicesChanged;
    // Leaves before the resident marks are set, so the next call goes through all sections again.
    if (UploadSection(section, mode, owner, poolSize) == 0) return 0;
  }
  meshFlags |= kMeshVerticesResident | kMeshIndicesResident | kMeshKeepMarks;
  return 1;
}

// Copies the current vertices into buffers that already exist and never allocates. The first loop
// checks every section before anything is written, so a missing one returns false with the buffers
// untouched. Unlike UploadMeshGeometry, a null section counts as a failure here.
bool vornGraphicsDevice::RefreshMeshVertices(std::vector<DeviceSection*>& sections, std::uint32_t& meshFlags) {
  if (deviceLost) return false;
  for (DeviceSection* section : sections) {
    if (section == nullptr || section->vertexBuffer == nullptr) return false;
  }
  for (DeviceSection* section : sections) {
    LockVertexBuffer(section->vertexBuffer, 0, 0, 0);
    CopySectionGeometry(section, false, true);
    if (IsLocked(section->vertexBuffer)) UnlockVertexBuffer(section->vertexBuffer, 0);
  }
  // Indices weren't copied, so their mark stays as it was.
  meshFlags |= kMeshVerticesResident;
  return true;
}
