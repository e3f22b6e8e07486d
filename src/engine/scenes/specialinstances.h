#pragma once
// The five special collision instances the engine keeps for every loaded
// scene: the see-through panels of a track at the pit entry and exit, the
// finish and the two sector lines. Cars pass through them; the collision
// objects keep them apart from the other scenery and the ground digest
// folds them in.
#include <array>
#include <cstdint>

struct Instance;
struct Scene;

inline constexpr std::array<const char*, 5> kSpecialInstanceNames{"XPITIN", "XPITOUT", "XFINISH", "XSECTOR1",
                                                                   "XSECTOR2"};
using SpecialInstances = std::array<Instance*, kSpecialInstanceNames.size()>;

// The index of a name in kSpecialInstanceNames, in any case, or -1. A name
// filling all 32 bytes has no zero at the end and is read safely.
std::int32_t SpecialInstanceIndex(const char (&name)[32]);

// Finds the scene's special instances among its objects (the first of each
// name in scene order) and keeps them until the scene is forgotten; the
// loader and unloader call these.
void KeepSpecialInstances(const Scene& scene);
void ForgetSpecialInstances(const Scene& scene);

// The kept instances of a scene in the fixed order, null where it has none
// (all null for a scene that is not loaded).
const SpecialInstances& GetSpecialInstances(const Scene& scene);
