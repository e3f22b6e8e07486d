#pragma once
// Block copies used while the scene engine builds its meshes.
#include <cstddef>
#include <cstdint>

// Copies n bytes (the blocks may overlap).
void CopyBytes(void* destination, const void* source, std::size_t n);

// destination[i] = source[i] + k over n uint16 values (rebasing vertex
// indices), wrapping modulo 65536; returns source + n (nothing for n <= 0).
const std::uint16_t* AddOffsetShorts(std::uint16_t* destination, const std::uint16_t* source, int n, int k);
