/*
 * Finds a vertex's bytes in a section, in the position stream before interleaving and in the
 * vertex array after it, so callers reach positions the same way in both forms.
 */
#include "engine/meshes/mesh.h"

#include <cstring>

#include "engine/meshes/kvmformat.h"

std::int32_t MeshSection::Stride() const {
  if ((flags & kVertices128) != 0) return 128;
  if ((flags & kVertices88) != 0) return 88;
  return 64;
}

const std::uint8_t* MeshSection::VertexBytes(std::int32_t n) const {
  if (n < 0 || n >= vertexCount) return nullptr;
  const bool streamForm = (flags & kvm::kAnyStream & ~kvm::kSecondStream) != 0;
  const std::vector<std::uint8_t>& data = streamForm ? streams[0] : vertices;
  const std::size_t stride = streamForm ? kvm::kPositionBytes : static_cast<std::size_t>(Stride());
  const std::size_t at = static_cast<std::size_t>(n) * stride;
  // Twelve bytes hold the three position floats; a shorter array gives null, and Position then
  // returns its default-constructed vector.
  if (at + 12 > data.size()) return nullptr;
  return data.data() + at;
}

std::uint8_t* MeshSection::VertexBytes(std::int32_t n) {
  return const_cast<std::uint8_t*>(static_cast<const MeshSection*>(this)->VertexBytes(n));
}

Vector3 MeshSection::Position(std::int32_t n) const {
  Vector3 p;
  if (const std::uint8_t* bytes = VertexBytes(n)) std::memcpy(&p, bytes, sizeof(float) * 3);
  return p;
}
