#pragma once
// The five built-in primitive shapes (triangle, quad, box, pyramid, diamond)
// as mesh blocks: one triangle-list section of stream-form vertices
// (position, normal, white diffuse, no specular, one coordinate pair with u
// from 0 to 1 and v from 0 to -1), visible from any distance, with the mesh
// file's header text kept scrambled in the record's spare bytes.
#include <cstdint>
#include <string>
#include <vector>

struct PrimitiveShape {
  std::string name;
  std::vector<std::uint8_t> block;  // the mesh block, offsets from its start
};

// Types 1 to 5 in order.
std::vector<PrimitiveShape> BuildPrimitiveShapes();
