#pragma once
// What a projector falls on: its frustum and texture matrix, whether a view
// sees it, which instances and meshes it reaches, and the geometry it
// collects for the device's projector pass.
#include <cstdint>
#include <vector>

#include "engine/projectors/projector.h"

struct Mesh;

// How far p lies on the outer side of the plane.
float ProjectorPlaneSide(const Plane& plane, const Vector3& p);
// The texture bias: clip space to texture coordinates (half a texel in).
Matrix4 TextureBias(const View& view);
// Rebuilds the view, texture matrix and world corners after a pose change.
void UpdateProjectorFrustum(Projector& projector);
// 1 when the projector is on, within range × the view's range scale (and,
// in a shadow pass, the scene's shadow range) and not wholly beyond one of
// the view's planes; an attached projector first follows its instance.
std::int32_t IsProjectorInView(Projector& projector, const View* view, bool shadowPass);
bool InstanceInProjector(const Projector& projector, const Instance& instance);
// planeMask receives the projector planes the mesh crosses.
bool MeshInProjector(const Projector& projector, Mesh& mesh, std::uint32_t& planeMask);
// The instance's meshes (first list with listChoice) that the projector
// reaches: their sections (whole-section mode) or their faces turned
// towards it, by section.
void CollectProjectorFaces(Projector& projector, Instance& instance, std::int32_t listChoice);
// Collects again when due (every rebuildInterval seconds, with the collect
// flag set); 0x100000 when there is nothing to draw, else 0.
std::uint32_t UpdateProjectorGeometry(Projector& projector, const std::vector<Instance*>* list1,
                                      const std::vector<Instance*>* list2, const std::vector<Instance*>* list3,
                                      std::int32_t listChoice);
// Room for the triangles of a section: its index count for a triangle
// list, 3 × count − 6 for a strip (none for fewer than two indices).
std::int32_t ProjectorListCapacity(std::uint32_t sectionFlags, std::int32_t indexCount);
