#pragma once
// Where keyframe players come from: animation files found along the
// engine's search paths and archives, read once per scene (the scene keeps
// their data), and players made from them for a mesh.
#include <cstdint>
#include <memory>
#include <vector>

struct AnimationData;
struct KeyframeAnimation;
struct Mesh;

// Gives the mesh a player for each animation of the file beside its mesh
// file (the mesh file's name with the extension ".anm"). Nothing when there
// is none; a refused file is traced and leaves the mesh without players.
void LoadMeshAnimations(Mesh& mesh, const char* meshPath);
// The mesh's player of the file's animation of that name (ignoring case),
// made on first use; null, traced, when the file or the animation is
// missing or the file is refused.
KeyframeAnimation* LoadMeshAnimation(Mesh& mesh, const char* file, const char* animationName);
// The same for the file's animation n (from 0, in file order).
KeyframeAnimation* LoadMeshAnimationAt(Mesh& mesh, const char* file, std::int32_t n);
