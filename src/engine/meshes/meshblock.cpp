/*
 * Turns a mesh file's block into a Mesh of owned copies, refusing what would lead later code
 * outside its arrays. RebaseMeshBlock checks the record and the extent of its four tables, then
 * reads planes, sections, faces and bones in that order, since faces are checked against the
 * planes and sections already read. BlockView does the range arithmetic; its reads check nothing
 * themselves, so Holds must come first. A refusal returns false with the reason in fault, and the
 * mesh may by then be partly filled.
 */
#include "engine/meshes/meshblock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/meshes/kvmformat.h"
#include "engine/meshes/mesh.h"
#include "foundation/base/trace.h"

namespace {

// The block with range-checked access.
class BlockView {
 public:
  // Keeps the pointer without copying, so the block must outlive the view.
  BlockView(const std::uint8_t* data, std::uint32_t size) : data_(data), size_(size) {}

  // True when count records of recordSize bytes at offset lie inside.
  bool Holds(std::uint32_t offset, std::int64_t count, std::uint64_t recordSize) const {
    // A negative count would turn into a huge unsigned one in the cast below. The sum is made in
    // 64 bits so a large offset and count do not wrap: in a block of 1000 bytes, ten 10-byte
    // records at 900 end at 1000 and fit, eleven do not.
    if (count < 0) return false;
    const std::uint64_t end = static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(count) * recordSize;
    return end <= size_;
  }
  template <typename T>
  T Record(std::uint32_t offset, std::int64_t n) const {
    T value;
    // Copied out because a file offset need not be aligned for T.
    std::memcpy(&value, data_ + offset + static_cast<std::uint64_t>(n) * sizeof(T), sizeof(T));
    return value;
  }
  std::vector<std::uint8_t> Bytes(std::uint32_t offset, std::uint64_t count) const {
    return std::vector<std::uint8_t>(data_ + offset, data_ + offset + count);
  }

 private:
  const std::uint8_t* data_;
  std::uint32_t size_;
};

bool Finite(const float* values, std::size_t n) {
  return std::all_of(values, values + n, [](float v) { return std::isfinite(v); });
}

Vector3 ToVector(const float v[3]) { return {v[0], v[1], v[2]}; }

// Returns false so that a check can fail in one statement. The record number is added only when
// given: plane 3 reads "non-finite plane (record 3)".
bool Fail(std::string& fault, const char* text, int n = -1) {
  fault = text;
  if (n >= 0) fault += " (record " + std::to_string(n) + ")";
  return false;
}

// Positions (the first three floats of each vertex) must be finite.
bool PositionsFinite(const std::vector<std::uint8_t>& data, std::int32_t count, std::uint32_t stride) {
  for (std::int32_t i = 0; i < count; ++i) {
    float p[3];
    std::memcpy(p, data.data() + static_cast<std::size_t>(i) * stride, sizeof p);
    if (!Finite(p, 3)) return false;
  }
  return true;
}

bool ReadSection(const BlockView& view, const kvm::SectionRecord& record, MeshSection& section, std::string& fault,
                 int n) {
  section.flags = record.flags;
  section.vertexCount = record.vertexCount;
  section.indexCount = record.indexCount;
  // Only the low 16 bits are the index: 0x00020005 names material 5.
  section.materialIndex = record.material & 0xFFFFu;
  if (record.vertexCount < 0 || record.indexCount < 0) return Fail(fault, "negative section count", n);
  static constexpr std::uint32_t kStreamFlag[5] = {kvm::kPositionStream, kvm::kSecondStream, kvm::kTexCoordStream,
                                                   kvm::kFourthStream, kvm::kTangentStream};
  static constexpr std::uint32_t kStreamBytes[5] = {kvm::kPositionBytes, kvm::kSecondBytes, kvm::kTexCoordBytes,
                                                    kvm::kFourthBytes, kvm::kTangentBytes};
  // The second stream alone leaves the section interleaved. Real stream form needs both positions
  // and texture coordinates, because InterleaveStreams later copies from both without looking at
  // the flags again.
  const bool streamForm = (record.flags & (kvm::kAnyStream & ~kvm::kSecondStream)) != 0;
  if (streamForm && ((record.flags & kvm::kPositionStream) == 0 || (record.flags & kvm::kTexCoordStream) == 0))
    return Fail(fault, "stream section without position or texture-coordinate stream", n);
  for (int s = 0; s < 5; ++s) {
    // Streams the flags do not name stay empty, and their offsets are never looked at.
    if ((record.flags & kStreamFlag[s]) == 0) continue;
    if (!view.Holds(record.streamOffsets[s], record.vertexCount, kStreamBytes[s]))
      return Fail(fault, "vertex stream outside the block", n);
    section.streams[s] =
        view.Bytes(record.streamOffsets[s], static_cast<std::uint64_t>(record.vertexCount) * kStreamBytes[s]);
  }
  if (streamForm) {
    if (!PositionsFinite(section.streams[0], record.vertexCount, kvm::kPositionBytes))
      return Fail(fault, "non-finite vertex position", n);
  } else {
    // Without streams the file's vertices are 128 bytes each; BindSection sets the matching layout
    // flag later.
    if (!view.Holds(record.interleavedOffset, record.vertexCount, kvm::kInterleavedBytes))
      return Fail(fault, "vertices outside the block", n);
    section.vertices =
        view.Bytes(record.interleavedOffset, static_cast<std::uint64_t>(record.vertexCount) * kvm::kInterleavedBytes);
    if (!PositionsFinite(section.vertices, record.vertexCount, kvm::kInterleavedBytes))
      return Fail(fault, "non-finite vertex position", n);
  }
  if (!view.Holds(record.indexOffset, record.indexCount, sizeof(std::uint16_t)))
    return Fail(fault, "indices outside the block", n);
  section.indices.resize(static_cast<std::size_t>(record.indexCount));
  for (std::int32_t i = 0; i < record.indexCount; ++i) {
    const std::uint16_t index = view.Record<std::uint16_t>(record.indexOffset, i);
    // Indices count within the section, so with 100 vertices 99 is the highest accepted. A section
    // without vertices can have no indices.
    if (index >= record.vertexCount) return Fail(fault, "index beyond the section's vertices", n);
    section.indices[static_cast<std::size_t>(i)] = index;
  }
  return true;
}

bool ReadFace(const kvm::FaceRecord& record, const Mesh& mesh, MeshFace& face, std::string& fault, int n) {
  // Needs the mesh's sections and planes filled in already. Both numbers are checked before use,
  // as GetFaceVertices and GetFaceMaterial index the sections with no check of their own.
  if (record.section < 0 || record.section >= static_cast<std::int32_t>(mesh.sections.size()))
    return Fail(fault, "face names no section", n);
  if (record.plane < 0 || record.plane >= static_cast<std::int32_t>(mesh.planes.size()))
    return Fail(fault, "face names no plane", n);
  const MeshSection& section = mesh.sections[static_cast<std::size_t>(record.section)];
  // A face carries its own three corner indices, apart from the section's index list, so they need
  // their own check.
  for (std::uint16_t index : record.indices)
    if (index >= section.vertexCount) return Fail(fault, "face index beyond its section's vertices", n);
  if (!Finite(record.centre, 3) || !std::isfinite(record.radius)) return Fail(fault, "non-finite face bounds", n);
  std::copy(record.indices, record.indices + 3, face.indices);
  face.axis = record.axis;
  face.section = record.section;
  face.plane = record.plane;
  face.centre = ToVector(record.centre);
  face.radius = record.radius;
  return true;
}

}  // namespace

bool RebaseMeshBlock(const std::uint8_t* block, std::uint32_t size, Mesh& mesh, std::string& fault) {
  const BlockView view(block, size);
  // Has to come before the record is read, which copies its full size from the start of the block.
  if (size < sizeof(kvm::MeshRecord)) return Fail(fault, "block smaller than the mesh record");
  const kvm::MeshRecord record = view.Record<kvm::MeshRecord>(0, 0);
  // The name is later printed as a C string, so its end must lie inside the array.
  if (std::memchr(record.name, 0, sizeof record.name) == nullptr) return Fail(fault, "mesh name not terminated");
  if (!std::isfinite(record.radius) || !Finite(&record.box[0][0], 24) || !Finite(record.centre, 3) ||
      !std::isfinite(record.lodIn) || !std::isfinite(record.lodOut) || !Finite(record.pose, 6))
    return Fail(fault, "non-finite mesh bounds, distances or pose");
  // The four tables are checked before any array is sized from their counts, so a count too large
  // for the block is refused without allocating for it.
  if (!view.Holds(record.sectionOffset, record.sectionCount, sizeof(kvm::SectionRecord)))
    return Fail(fault, "sections outside the block");
  if (!view.Holds(record.faceOffset, record.faceCount, sizeof(kvm::FaceRecord)))
    return Fail(fault, "faces outside the block");
  if (!view.Holds(record.planeOffset, record.planeCount2, sizeof(kvm::PlaneRecord)))
    return Fail(fault, "planes outside the block");
  if (!view.Holds(record.boneOffset, record.boneCount, kvm::kBoneBytes)) return Fail(fault, "bones outside the block");

  mesh.flags = record.flags;
  mesh.radius = record.radius;
  // World box and centre start as copies of the local ones.
  for (int c = 0; c < 8; ++c) mesh.box[c] = mesh.worldBox[c] = ToVector(record.box[c]);
  mesh.centre = mesh.worldCentre = ToVector(record.centre);
  mesh.lodIn = record.lodIn;
  mesh.lodOut = record.lodOut;
  // This count is separate from planeCount2, which sizes the plane table, and is limited instead
  // of refused: 9 becomes 6, -1 becomes 0.
  mesh.planeCount = std::clamp(record.planeCount, 0, 6);
  std::copy(record.pose, record.pose + 6, mesh.pose);
  std::memcpy(mesh.name, record.name, sizeof mesh.name);

  mesh.planes.resize(static_cast<std::size_t>(record.planeCount2));
  for (std::int32_t i = 0; i < record.planeCount2; ++i) {
    const auto plane = view.Record<kvm::PlaneRecord>(record.planeOffset, i);
    if (!Finite(plane.normal, 3) || !std::isfinite(plane.d)) return Fail(fault, "non-finite plane", i);
    mesh.planes[static_cast<std::size_t>(i)] = {plane.normal[0], plane.normal[1], plane.normal[2], plane.d};
  }
  mesh.sections.resize(static_cast<std::size_t>(record.sectionCount));
  for (std::int32_t i = 0; i < record.sectionCount; ++i) {
    MeshSection& section = mesh.sections[static_cast<std::size_t>(i)];
    if (!ReadSection(view, view.Record<kvm::SectionRecord>(record.sectionOffset, i), section, fault, i)) return false;
    // The section points back at this mesh, so the mesh must stay at its address while the pointer
    // is in use.
    section.mesh = &mesh;
  }
  mesh.faces.resize(static_cast<std::size_t>(record.faceCount));
  for (std::int32_t i = 0; i < record.faceCount; ++i) {
    if (!ReadFace(view.Record<kvm::FaceRecord>(record.faceOffset, i), mesh, mesh.faces[static_cast<std::size_t>(i)],
                  fault, i))
      return false;
  }
  // Bones are appended instead of written in place, so any left from before must go first or the
  // numbers compared with parent below would not match their positions.
  mesh.bones.clear();
  mesh.bones.reserve(static_cast<std::size_t>(record.boneCount));
  for (std::int32_t i = 0; i < record.boneCount; ++i) {
    mesh.bones.push_back(ReadBoneRecord(block + record.boneOffset + i * kvm::kBoneBytes));
    // A bone hangs only from an earlier one, so poses are composed in order
    // and no chain loops; another link is dropped and the bone moves alone.
    AnimationBone& bone = mesh.bones.back();
    if (bone.parent >= i) {
      TRACE(1, "Mesh %s: bone %d names bone %d as its parent, not an earlier one; the link is dropped", mesh.name, i,
            bone.parent);
      bone.parent = AnimationBone::kNoParent;
    }
  }
  return true;
}
