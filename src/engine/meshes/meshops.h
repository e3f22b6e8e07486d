#pragma once
// Binding, release, access, bounds and view tests of meshes.
#include <cstdint>

#include "engine/meshes/mesh.h"
#include "foundation/engine/scenerecords.h"

struct MaterialLibrary;

// Binds a freshly read mesh: stream sections become interleaved, each section
// gets its global material (by the name of the local library's entry), its
// shader, pass and primitives; the mesh is counted in a draw bucket and the
// scene's lists. 0; -1 at the first failing section with "Material
// global/local mismatch.", "Could not find shader %s for mesh %s" or "Error
// loading global material %s" (reported); the caller releases the mesh.
int BindMesh(Mesh& mesh, const MaterialLibrary& localLibrary);
// Gives back the sections' material uses and device buffers and takes the
// mesh out of the scene's animated-mesh list. The memory stays the caller's.
void ReleaseMesh(Mesh& mesh);
// Gives back every section's device buffers and clears the mesh's resident
// marks.
void ReleaseMeshBuffers(Mesh& mesh);
void SetMeshName(Mesh& mesh, const char* name);
MeshSection* GetMeshSection(Mesh& mesh, std::int32_t n);
std::int32_t GetMeshVertexTotal(const Mesh& mesh);
// Vertex n counting through the sections; key 4096 (64-byte stride), 0x8000
// (88), 0x10000 (128) or 1 (the section's own). Null for another key or n
// beyond the last vertex.
std::uint8_t* GetMeshVertexPointer(Mesh& mesh, std::int32_t n, std::int32_t layoutKey);
void GetMeshVertexPosition(Mesh& mesh, std::int32_t n, float* x, float* y, float* z);
void SetMeshVertexPosition(Mesh& mesh, std::int32_t n, const float* x, const float* y, const float* z);
void GetMeshVertexColor(Mesh& mesh, std::int32_t n, std::uint32_t& colour);
void SetMeshVertexColorAt(Mesh& mesh, std::int32_t n, std::uint32_t colour);
void SetMeshVertexColor(Mesh& mesh, std::uint32_t colour);
// The three positions of face n; nothing when n is out of range.
void GetFaceVertices(const Mesh& mesh, std::int32_t n, Vector3* a, Vector3* b, Vector3* c);
Material* GetFaceMaterial(const Mesh& mesh, std::int32_t n);
// Every face's centre, radius and axis code from its vertices and plane.
void ComputeMeshFaceBounds(Mesh& mesh);
// Fits the oriented box (and the centre with updateCentre) and the radius
// around the vertices; a mesh without vertices keeps its bounds.
void ComputeMeshBounds(Mesh& mesh, bool updateCentre);
void GetMeshWorldCentre(Mesh& mesh, float* x, float* y, float* z);
void ComputeMeshWorldBox(Mesh& mesh, const Matrix4* matrix, Vector3* corners);
// The view-test bits of the mesh's flag word after testing the mesh's sphere
// at point (distance, LOD unless noLod, planes); the mesh's flags.
std::uint32_t TestMeshAgainstView(Mesh& mesh, const View& view, const Vector3& point, bool noLod);
// The same with the eight corners (the mesh's world or own box when null).
std::uint32_t TestMeshBoxAgainstView(Mesh& mesh, const View& view, const Vector3* corners);
void SetMeshZBias(Mesh& mesh, float bias);
void SetMeshShadowTexture(Mesh& mesh, bool on);
// The top-most ancestor when the mesh's instance has a parent; the instance
// itself when it has children; else null.
Instance* GetMeshRootInstance(const Mesh& mesh);
std::int32_t GetMeshInstanceKind(const Mesh& mesh);
