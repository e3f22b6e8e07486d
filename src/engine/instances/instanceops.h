#pragma once
// Making, finding, arranging, showing and releasing instances.
#include <cstdint>

#include "engine/instances/instance.h"

// Creation flags of CreateInstance and InitInstance.
inline constexpr std::uint32_t kCreateMoveable = 0x100000;
inline constexpr std::uint32_t kCreateStamp = 0x1000000;
inline constexpr std::uint32_t kCreateBillboard = 0x20000000;
inline constexpr std::uint32_t kCreateNotRendered = 0x40000;
inline constexpr std::uint32_t kCreateReflective = 0x200000;

// Makes an instance of the scene (loading the mesh file when given) and adds
// it to the scene. 0 (out, when given, the instance); -1 (nothing kept).
int CreateInstance(Scene* scene, Instance** out, const char* name, const char* meshFile, std::int32_t reserved,
                   std::uint32_t creationFlags);
// Names the instance, loads the mesh file when given, computes its bounds and
// LOD chains. 0; -1 when the mesh file fails.
int InitInstance(Instance& instance, const char* name, const char* meshFile, std::int32_t reserved,
                 std::uint32_t creationFlags);
// At most 31 characters, upper case; maps the creation flags. 0.
int SetInstanceNameAndFlags(Instance& instance, const char* name, std::uint32_t creationFlags);
// The scene takes the instance into its moveable or static list (owning it).
void AddInstanceToScene(Scene* scene, Instance* instance);
// Takes it out of its list and frees it.
void RemoveInstanceFromScene(Scene* scene, Instance* instance);
// Makes child a child of parent (taking it out of the scene's lists or its
// old parent); the parent owns it from then on.
void AttachInstance(Instance& parent, Instance& child);
// Gives a child of parent back to the scene's lists.
void DetachInstance(Instance& parent, Instance& child, bool keepOwnShadow);
void AddInstanceMesh(Instance& instance, std::unique_ptr<Mesh> mesh);
// Removes the mesh from the instance's lists and frees it.
void RemoveInstanceMesh(Instance& instance, Mesh* mesh);
// Depth first (a child's children before the child's own name); names
// compare byte for byte. Null when none.
// The static instances in the order read, those the visibility groups took
// among them (the scene's own static list lacks those).
const std::vector<Instance*>& StaticInstancesAsRead(const Scene& scene);
Instance* FindInstance(const Scene& scene, const char* name, const Instance* parent = nullptr);
Mesh* FindInstanceMesh(const Instance& instance, const char* name);
// The scene's top-level instances: moveable ones first, then static ones in
// the order read (those visibility groups took included).
std::int32_t GetMeshCount(const Scene& scene);
Instance* GetMesh(const Scene& scene, std::int32_t n);

// shown/rendered: 1 on, 0 off, other values leave the bit; recurse 1 treats
// the children first.
int ShowInstance(Instance& instance, std::int32_t shown, std::int32_t rendered, std::int32_t recurse);
void HideInstance(Instance& instance);
void UnhideInstance(Instance& instance);
void GetInstanceShown(const Instance& instance, std::int32_t* shown, std::int32_t* rendered);
void SetInstanceUserData(Instance& instance, std::int32_t value, std::uint32_t which);
void GetInstanceUserData(const Instance& instance, std::int32_t& value, std::uint32_t which);
// True when a section of one of its meshes (its children's too with recurse)
// uses the material.
bool InstanceUsesMaterial(const Instance& instance, const Material* material, bool recurse);
// Key 4096, 0x8000, 0x10000: vertices of the 64-, 88-, 128-byte layouts; else 0.
std::int32_t GetInstanceVertexTotal(const Instance& instance, std::int32_t key);
std::int32_t GetInstanceIndexTotal(const Instance& instance);
void ReleaseInstanceDeviceBuffers(Instance& instance);
// Releases children, meshes (their materials' uses), collision points and
// the scene's references to the instance, then takes it out of the scene and
// frees it. A child instance is freed by its parent's release.
void ReleaseInstance(Instance& instance);
// ReleaseInstance without taking the record out of any list or freeing it
// (for an instance its maker still holds).
void ReleaseInstanceContents(Instance& instance);
void DestroyInstance(Instance* instance);
float DistanceSquared(const Vector3& a, const Vector3& b);
