/*
 * Reads and edits a mesh by numbers instead of pointers. A vertex number runs on through the
 * sections in order; Locate turns it into a section and an index there, and VertexBytes gives the
 * address. Faces skip Locate, since they carry their own section index. A number out of range
 * gives null or leaves the outputs untouched, so callers should preset them. The position and
 * colour setters also clear the mesh's kDeviceDataCurrent bit.
 */
#include <cstring>

#include "engine/boundedname.h"
#include "engine/instances/instance.h"
#include "engine/meshes/meshops.h"

namespace {

// The section holding vertex n of the mesh and the index within it.
MeshSection* Locate(Mesh& mesh, std::int32_t& n) {
  // Rewrites the caller's n as it goes: with sections of 100 and 50 vertices, 120 becomes 20 in
  // the second section, while 150 runs off the end and gives null. After the call n is no longer a
  // mesh-wide number.
  if (n < 0) return nullptr;
  for (MeshSection& section : mesh.sections) {
    if (n < section.vertexCount) return &section;
    n -= section.vertexCount;
  }
  return nullptr;
}

// Byte offset of the four colour bytes within a vertex; the position takes the first twelve.
constexpr std::size_t kDiffuseAt = 24;

}  // namespace

void SetMeshName(Mesh& mesh, const char* name) { CopyBoundedName(mesh.name, name); }

MeshSection* GetMeshSection(Mesh& mesh, std::int32_t n) {
  if (n < 0 || n >= static_cast<std::int32_t>(mesh.sections.size())) return nullptr;
  return &mesh.sections[static_cast<std::size_t>(n)];
}

std::int32_t GetMeshVertexTotal(const Mesh& mesh) {
  std::int32_t total = 0;
  for (const MeshSection& section : mesh.sections) total += section.vertexCount;
  return total;
}

std::uint8_t* GetMeshVertexPointer(Mesh& mesh, std::int32_t n, std::int32_t layoutKey) {
  std::int32_t stride = 0;
  // Keys other than 1 impose a stride, whatever layout the section has; 1 leaves it at zero, which
  // means the section's own layout through VertexBytes.
  switch (layoutKey) {
    case 4096: stride = 64; break;
    case 0x8000: stride = 88; break;
    case 0x10000: stride = 128; break;
    case 1: break;
    default: return nullptr;
  }
  MeshSection* section = Locate(mesh, n);
  if (section == nullptr) return nullptr;
  if (stride == 0) return section->VertexBytes(n);
  // Ten 64-byte vertices fill 640 bytes: read with stride 128, vertex 4 ends exactly at 640 and is
  // given, vertex 5 is refused.
  const std::size_t at = static_cast<std::size_t>(n) * static_cast<std::size_t>(stride);
  // A stride other than the section's own must still stay inside its array.
  if (at + static_cast<std::size_t>(stride) > section->vertices.size()) return nullptr;
  return section->vertices.data() + at;
}

void GetMeshVertexPosition(Mesh& mesh, std::int32_t n, float* x, float* y, float* z) {
  MeshSection* section = Locate(mesh, n);
  if (section == nullptr) return;
  const Vector3 p = section->Position(n);
  if (x != nullptr) *x = p.x;
  if (y != nullptr) *y = p.y;
  if (z != nullptr) *z = p.z;
}

void SetMeshVertexPosition(Mesh& mesh, std::int32_t n, const float* x, const float* y, const float* z) {
  MeshSection* section = Locate(mesh, n);
  if (section == nullptr) return;
  std::uint8_t* vertex = section->VertexBytes(n);
  if (vertex == nullptr) return;
  // A null pointer keeps that component as it is, so one axis can be moved alone.
  const float* values[3] = {x, y, z};
  for (int k = 0; k < 3; ++k)
    if (values[k] != nullptr) std::memcpy(vertex + 4 * k, values[k], sizeof(float));
  mesh.flags &= ~Mesh::kDeviceDataCurrent;
}

void GetMeshVertexColor(Mesh& mesh, std::int32_t n, std::uint32_t& colour) {
  MeshSection* section = Locate(mesh, n);
  if (section == nullptr) return;
  if (const std::uint8_t* vertex = section->VertexBytes(n)) std::memcpy(&colour, vertex + kDiffuseAt, 4);
}

void SetMeshVertexColorAt(Mesh& mesh, std::int32_t n, std::uint32_t colour) {
  MeshSection* section = Locate(mesh, n);
  if (section == nullptr) return;
  if (std::uint8_t* vertex = section->VertexBytes(n)) std::memcpy(vertex + kDiffuseAt, &colour, 4);
  mesh.flags &= ~Mesh::kDeviceDataCurrent;
}

void SetMeshVertexColor(Mesh& mesh, std::uint32_t colour) {
  for (MeshSection& section : mesh.sections) {
    for (std::int32_t n = 0; n < section.vertexCount; ++n)
      if (std::uint8_t* vertex = section.VertexBytes(n)) std::memcpy(vertex + kDiffuseAt, &colour, 4);
    section.flags |= MeshSection::kVertexDataChanged;
  }
  mesh.flags &= ~Mesh::kDeviceDataCurrent;
}

void GetFaceVertices(const Mesh& mesh, std::int32_t n, Vector3* a, Vector3* b, Vector3* c) {
  if (n < 0 || n >= static_cast<std::int32_t>(mesh.faces.size())) return;
  const MeshFace& face = mesh.faces[static_cast<std::size_t>(n)];
  // Face indices count from the start of the face's own section. The section index is used
  // unchecked here; RebaseMeshBlock refuses faces that name no section.
  const MeshSection& section = mesh.sections[static_cast<std::size_t>(face.section)];
  Vector3* out[3] = {a, b, c};
  for (int k = 0; k < 3; ++k)
    if (out[k] != nullptr) *out[k] = section.Position(face.indices[k]);
}

Material* GetFaceMaterial(const Mesh& mesh, std::int32_t n) {
  if (n < 0 || n >= static_cast<std::int32_t>(mesh.faces.size())) return nullptr;
  return mesh.sections[static_cast<std::size_t>(mesh.faces[static_cast<std::size_t>(n)].section)].material;
}

void SetMeshZBias(Mesh& mesh, float bias) {
  for (MeshSection& section : mesh.sections) {
    section.zBias = bias;
    if (bias != 0.0f) {
      section.flags |= MeshSection::kZBias;
    } else {
      section.flags &= ~MeshSection::kZBias;
    }
  }
}

void SetMeshShadowTexture(Mesh& mesh, bool on) {
  for (MeshSection& section : mesh.sections) {
    if (on) {
      section.flags |= MeshSection::kShadowTexture;
    } else {
      section.flags &= ~MeshSection::kShadowTexture;
    }
  }
}

Instance* GetMeshRootInstance(const Mesh& mesh) {
  Instance* instance = mesh.instance;
  if (instance == nullptr) return nullptr;
  // With a parent, the topmost ancestor is the root. Without one, the instance counts as a root
  // only if it has children; a lone instance gives null, and BindMesh falls back to it itself.
  if (instance->parent != nullptr) {
    while (instance->parent != nullptr) instance = instance->parent;
    return instance;
  }
  return instance->children.empty() ? nullptr : instance;
}

std::int32_t GetMeshInstanceKind(const Mesh& mesh) {
  if (mesh.instance == nullptr) return 0;
  const std::uint32_t flags = mesh.instance->flags;
  // The top four flag bits land above the low byte and the moveable bit at the bottom: top bits 3
  // on a moveable instance give 3 * 256 + 1 = 769.
  return static_cast<std::int32_t>((flags >> 28) * 256 + ((flags & Instance::kMoveable) != 0 ? 1 : 0));
}
