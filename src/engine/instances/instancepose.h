#pragma once
// An instance's frame, world matrix, reflection, bounds and view culling.
#include <cstdint>

#include "engine/instances/instance.h"

void SetInstancePosition(Instance& instance, float x, float y, float z);
void MoveInstance(Instance& instance, float dx, float dy, float dz);
// Each angle is kept within one turn (the remainder keeps its sign).
void SetInstanceOrientation(Instance& instance, float ax, float ay, float az);
void RotateInstance(Instance& instance, float dax, float day, float daz);
void SetInstancePose(Instance& instance, float x, float y, float z, float ax, float ay, float az);
// Moveable: the transform's position; static: the centre of its first mesh
// (nothing without meshes). Each output optional.
void GetInstancePosition(const Instance& instance, float* x, float* y, float* z);
void GetInstancePose(const Instance& instance, float* x, float* y, float* z, float* ax, float* ay, float* az);
void GetInstanceAngles(const Instance& instance, float* ax, float* ay, float* az);
// The instance's own reflection plane; a zero normal (or all zero) clears it.
void SetInstanceReflectPlane(Instance& instance, float a, float b, float c, float d);
// Visible by groups: a mask of 0 always is; otherwise every bit of it must
// be set in both the view's mask and the engine's.
bool InstanceInVisGroups(const Instance& instance, const View* view);
// Adds (du, dv) to texture-coordinate set 0 or 1 of the sections of the
// material (all when null).
void ScrollInstanceTexCoords(Instance& instance, const Material* material, std::int32_t set, float du, float dv);
// Brings the world matrix up to date (facing the view for stamps and
// billboards: false without a view), then the children's.
bool RefreshInstanceMatrix(Instance& instance, const View* view);
void UpdateInstanceReflection(Instance& instance);
// The bounding sphere over the instance's vertices (its children's too with
// recurse); an instance without meshes is reported.
struct BoundsAccumulator {
  Vector3 centre;
  float maxSquared = 0.0f;
};
void ComputeInstanceBounds(Instance& instance, BoundsAccumulator* accumulator, bool recurse);
// Instance form (mesh null): the hierarchy sphere against the view; mesh
// form: whether the mesh is to be drawn.
bool CullInstance(Instance& instance, const View& view, Mesh* mesh);
