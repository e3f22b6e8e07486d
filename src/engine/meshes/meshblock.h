#pragma once
// The validating parse of a mesh file's block into a Mesh.
#include <cstdint>
#include <string>

struct Mesh;

// Reads the block (size bytes) into mesh: the mesh record, its sections with
// their vertex streams or interleaved vertices and indices, faces, planes and
// bones. Every count must be at least 0 and every array (offset + count x
// record size) lie inside the block; indices must be below their section's
// vertex count, faces must name an existing section and plane, names must be
// terminated and floats finite; the mesh's plane count is held to 0..6.
// False with the fault described in fault when the block breaks a rule (mesh
// is then unspecified).
bool RebaseMeshBlock(const std::uint8_t* block, std::uint32_t size, Mesh& mesh, std::string& fault);
