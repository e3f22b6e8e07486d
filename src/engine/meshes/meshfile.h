#pragma once
// Loading mesh files into instances.
#include <cstdint>

struct Instance;
struct MaterialLibrary;

inline constexpr std::uint32_t kPartialMeshLoad = 0x8;

// Reads the mesh file (found along the search paths and archives) into a new
// mesh of the instance, binds it and poses the instance by it. With
// kPartialMeshLoad the mesh is added unbound and *blockSize and
// *localLibrary (the caller's to free) are filled. 0; -1 with the engine's
// error set; the instance then keeps the meshes it had (except an unbound
// mesh of a partial load without its two out pointers).
int LoadMeshFile(Instance& instance, const char* path, std::int32_t* blockSize, MaterialLibrary** localLibrary,
                 std::uint32_t loadFlags);
