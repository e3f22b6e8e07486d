#pragma once
// The built-in primitive meshes, made at build time (tools/primgen) and
// compiled in: for types 1 to 5 (Tri, Quad, Box, Pyramid, Diamond) a mesh
// block in the mesh file's block form, whose record keeps the file header
// text scrambled in the 20 spare bytes at offset 464.
#include <cstdint>

struct PrimitiveBlock {
  const char* name;
  const std::uint8_t* bytes;
  std::uint32_t size;
};

inline constexpr int kPrimitiveTypeCount = 5;
inline constexpr std::uint32_t kPrimitiveHeaderOffset = 464;

extern const PrimitiveBlock kPrimitiveBlocks[kPrimitiveTypeCount];
