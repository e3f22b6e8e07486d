#pragma once
// A reflection mapper as the materials see it: the surface its render-source
// stages sample and the count of materials using it. The mapper's own
// rendering fields join this record with the mappers.
#include <cstdint>

struct Surface;

struct ReflectionMapper {
  std::int32_t useCount = 0;
  Surface* surface = nullptr;
};
