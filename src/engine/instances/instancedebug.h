#pragma once
// Debug drawing of an instance: the engine fills what the device's debug
// drawing of a mesh section reads (the device sees no instances) and draws
// every section of the instance's meshes and of its children's.
#include <cstdint>

struct Instance;
struct Mesh;
struct MeshDebugSubject;

// Fills the subject for the instance's mesh: the debug flags asked for; the
// instance's flags with the skeleton flag when the mesh has bones; an
// identity from the instance's name (a colour that stays from run to run);
// its world matrix; its collision segments and the mesh's bones, as the
// player that posed the mesh last holds them (else as bound), in the frame
// the device draws the mesh in (the instance's own for a moveable instance,
// else the world); the mesh's box, or its animated box once animated, in
// world space.
void FillMeshDebugSubject(const Instance& instance, const Mesh& mesh, std::uint32_t debugFlags,
                          MeshDebugSubject& subject);
// The debug drawings the flags ask for (lines `length` long) over every
// section of the instance's meshes, then its children's, through the
// device's current view.
void DrawInstanceDebug(Instance& instance, std::uint32_t debugFlags, float length);
