/*
 * Keeps each instance's placement and derives from it the world matrix, mirror matrix, bounding
 * sphere and visibility. The setters change only the local transform and raise kMatrixDirty;
 * RefreshInstanceMatrix then carries the change into worldMatrix, parent before children, since a
 * child multiplies by its parent's result. CullInstance works on those derived values, so a
 * refresh belongs before it, though it turns stamps and billboards to the view itself.
 */
#include "engine/instances/instancepose.h"

#include <cmath>
#include <cstring>

#include "engine/instances/instanceops.h"
#include "engine/meshes/meshops.h"
#include "foundation/base/trace.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/text/lasterror.h"

namespace {

constexpr float kTurn = 6.2831854820251465f;
constexpr float kHalfTurn = 3.1415927f;

// 7.0 becomes about 0.717 and -7.0 about -0.717.
float OneTurn(float angle) { return std::fmod(angle, kTurn); }

}  // namespace

void SetInstancePosition(Instance& instance, float x, float y, float z) {
  instance.transform.SetPosition(x, y, z);
  instance.flags |= Instance::kMatrixDirty;
}

void MoveInstance(Instance& instance, float dx, float dy, float dz) {
  const Vector3 p = instance.transform.position;
  SetInstancePosition(instance, p.x + dx, p.y + dy, p.z + dz);
}

void SetInstanceOrientation(Instance& instance, float ax, float ay, float az) {
  instance.transform.SetAngles(OneTurn(ax), OneTurn(ay), OneTurn(az));
  instance.flags |= Instance::kMatrixDirty;
}

// Adds to the three angles one by one, which is not the same as turning about the instance's
// present axes.
void RotateInstance(Instance& instance, float dax, float day, float daz) {
  float x = 0, y = 0, z = 0;
  instance.transform.GetAngles(&x, &y, &z);
  SetInstanceOrientation(instance, x + dax, y + day, z + daz);
}

void SetInstancePose(Instance& instance, float x, float y, float z, float ax, float ay, float az) {
  SetInstanceOrientation(instance, ax, ay, az);
  SetInstancePosition(instance, x, y, z);
}

void GetInstancePosition(const Instance& instance, float* x, float* y, float* z) {
  Vector3 p;
  if ((instance.flags & Instance::kMoveable) != 0) {
    p = instance.transform.position;
  } else if (!instance.meshes.empty()) {
    p = instance.meshes.front()->centre;
  } else {
    // The outputs stay unwritten here, so callers must give them a value first.
    return;
  }
  if (x != nullptr) *x = p.x;
  if (y != nullptr) *y = p.y;
  if (z != nullptr) *z = p.z;
}

void GetInstancePose(const Instance& instance, float* x, float* y, float* z, float* ax, float* ay, float* az) {
  instance.transform.GetPosition(x, y, z);
  instance.transform.GetAngles(ax, ay, az);
}

void GetInstanceAngles(const Instance& instance, float* ax, float* ay, float* az) {
  instance.transform.GetAngles(ax, ay, az);
}

void SetInstanceReflectPlane(Instance& instance, float a, float b, float c, float d) {
  const float length = std::sqrt(a * a + b * b + c * c);
  // Infinite or NaN lengths are refused too, as the division would spread them into the normal. A
  // normal of (0, 3, 4) has length 5 and is stored as (0, 0.6, 0.8).
  if (length > 0.0f && std::isfinite(length)) {
    instance.flags |= Instance::kOwnPlane;
    instance.reflectPlane = {a / length, b / length, c / length, d};
    return;
  }
  // A plane needs a normal: without one (all zero, or only d) the own plane goes.
  if (a != 0.0f || b != 0.0f || c != 0.0f || d != 0.0f)
    TRACE(1, "Instance %s: reflection plane without a usable normal ignored", instance.name);
  instance.flags &= ~Instance::kOwnPlane;
  instance.reflectPlane = {0.0f, 0.0f, 0.0f, d};
}

bool InstanceInVisGroups(const Instance& instance, const View* view) {
  if (instance.visGroupMask == 0) return true;
  std::uint32_t allowed = engineSwitches.visibilityMasks[0];
  if (view != nullptr) allowed &= view->groupMask;
  // One bit missing from allowed is enough to fail: mask 6 with allowed 2 leaves 6 & ~2 = 4, so
  // the result is false.
  return (instance.visGroupMask & ~allowed) == 0;
}

void ScrollInstanceTexCoords(Instance& instance, const Material* material, std::int32_t set, float du, float dv) {
  if (set != 0 && set != 1) return;
  for (auto& mesh : instance.meshes) {
    for (MeshSection& section : mesh->sections) {
      if (material != nullptr && section.material != material) continue;
      std::size_t at = 0;
      if ((section.flags & MeshSection::kVertices64) != 0) {
        at = 32;
      } else if ((section.flags & MeshSection::kVertices88) != 0) {
        at = 56;
      } else if ((section.flags & MeshSection::kVertices128) != 0) {
        at = 64;
      } else {
        continue;
      }
      // A set is two floats, 8 bytes, so set 1 of a 64-byte vertex starts at 32 + 8 = 40. These
      // offsets must follow the vertex layouts.
      at += static_cast<std::size_t>(set) * 8;
      for (std::int32_t n = 0; n < section.vertexCount; ++n) {
        std::uint8_t* vertex = section.VertexBytes(n);
        float uv[2];
        std::memcpy(uv, vertex + at, sizeof uv);
        uv[0] += du;
        uv[1] += dv;
        std::memcpy(vertex + at, uv, sizeof uv);
      }
      section.flags |= MeshSection::kVertexDataChanged;
      mesh->flags &= ~Mesh::kDeviceDataCurrent;
    }
  }
}

// A hidden instance returns true untouched: its dirty bit stays and its children are not refreshed
// through it. The result speaks for this instance only, as the children's results are not passed
// on.
bool RefreshInstanceMatrix(Instance& instance, const View* view) {
  if ((instance.flags & Instance::kHidden) != 0) return true;
  instance.flags &= ~Instance::kMatrixDirty;
  if ((instance.flags & (Instance::kStamp | Instance::kBillboard)) != 0) {
    if (view == nullptr) return false;
    const Vector3& a = view->orientation;
    // A stamp takes all three view angles, a billboard only the one about y, so it does not tilt
    // with the view. A view angle of 0 about y gives the instance 3.14, half a turn, to face back.
    if ((instance.flags & Instance::kStamp) != 0) {
      SetInstanceOrientation(instance, a.x, kHalfTurn - a.y, -a.z);
    } else {
      SetInstanceOrientation(instance, 0.0f, kHalfTurn - a.y, 0.0f);
    }
    // SetInstanceOrientation raised the bit again, though the matrix is rebuilt just below.
    instance.flags &= ~Instance::kMatrixDirty;
  }
  instance.flags |= Instance::kMoved | Instance::kRefreshed;
  if (instance.parent == nullptr) {
    instance.worldMatrix.m = instance.transform.m;
  } else {
    // The parent's world matrix must already be current; the recursion below sees to that when the
    // refresh starts at the top.
    Matrix4::Multiply(instance.transform.m, instance.parent->worldMatrix.m, instance.worldMatrix.m);
  }
  instance.worldMatrix.flags = 0;
  Matrix4::TransformPoint(instance.localCentre, instance.worldCentre, instance.worldMatrix.m);
  UpdateInstanceReflection(instance);
  for (auto& child : instance.children) RefreshInstanceMatrix(*child, view);
  return true;
}

// Must run after the world matrix is set, as it mirrors that matrix. When the instance is not
// reflective or the scene has no reflection going, the old mirror matrix stays.
void UpdateInstanceReflection(Instance& instance) {
  if ((instance.flags & Instance::kReflective) == 0 || instance.scene == nullptr) return;
  if ((instance.scene->flags & (Scene::kReflectionPlaneSet | Scene::kReflectionsInUse)) == 0) return;
  const Plane& plane =
      (instance.flags & Instance::kOwnPlane) != 0 ? instance.reflectPlane : instance.scene->reflectionPlane;
  Matrix4::Reflect(instance.worldMatrix, plane, nullptr, instance.reflectMatrix.m);
}

namespace {

void AccumulateVertices(const Instance& instance, BoundsAccumulator& accumulator, bool recurse) {
  for (const auto& mesh : instance.meshes)
    for (const MeshSection& section : mesh->sections)
      for (std::int32_t n = 0; n < section.vertexCount; ++n) {
        const float d = DistanceSquared(section.Position(n), accumulator.centre);
        if (d > accumulator.maxSquared) accumulator.maxSquared = d;
      }
  if (recurse)
    for (const auto& child : instance.children) AccumulateVertices(*child, accumulator, true);
}

}  // namespace

// The radius is the distance from the first mesh's centre to the farthest vertex: squared
// distances 9 and 16 give 4. With a caller's accumulator the instance keeps its old sphere; the
// caller sets the centre beforehand and reads maxSquared.
void ComputeInstanceBounds(Instance& instance, BoundsAccumulator* accumulator, bool recurse) {
  if (instance.meshes.empty()) {
    if (instance.parent != nullptr) {
      SetError(kEngineError, "Instance %s (parent: %s) has no meshes.", instance.name, instance.parent->name);
    } else {
      SetError(kEngineError, "Instance %s has no meshes.", instance.name);
    }
    ReportError();
    return;
  }
  BoundsAccumulator own;
  BoundsAccumulator& target = accumulator != nullptr ? *accumulator : own;
  if (accumulator == nullptr) own.centre = instance.meshes.front()->centre;
  AccumulateVertices(instance, target, recurse);
  if (accumulator == nullptr) {
    instance.localCentre = instance.worldCentre = own.centre;
    instance.radius = std::sqrt(own.maxSquared);
  }
}

bool CullInstance(Instance& instance, const View& view, Mesh* mesh) {
  if (mesh == nullptr) {
    if ((instance.flags & Instance::kHierarchySphere) == 0) {
      if (instance.parent == nullptr) instance.flags |= Instance::kVisible;
      return true;
    }
    // Squares are compared to save a root: radii 50 and 10 give a reach of 60, and a centre 70
    // away gives 4900 > 3600, so it is culled.
    const float reach = view.sphereRadius + instance.radius;
    if ((instance.worldCentre - view.sphereCentre).LengthSquared() > reach * reach) {
      instance.flags &= ~Instance::kVisible;
      return false;
    }
    for (const Plane& plane : view.worldPlanes) {
      const float g = plane.a * instance.worldCentre.x + plane.b * instance.worldCentre.y +
                      plane.c * instance.worldCentre.z + plane.d;
      // Positive g lies on the outer side. With radius 5, g = 6 is wholly outside, g = 3 cuts the
      // plane and is kept at once without trying later planes, and g = -7 goes on to the next
      // plane.
      if (g > instance.radius) {
        instance.flags &= ~Instance::kVisible;
        return false;
      }
      if (-instance.radius < g) {
        instance.flags |= Instance::kVisible | Instance::kStraddle;
        return true;
      }
    }
    instance.flags |= Instance::kVisible;
    return true;
  }
  if ((instance.flags & (Instance::kStamp | Instance::kBillboard)) != 0) RefreshInstanceMatrix(instance, &view);
  const bool moveable = (instance.flags & Instance::kMoveable) != 0;
  if (moveable && (mesh->flags & Mesh::kWorldCentreValid) == 0) {
    mesh->flags |= Mesh::kWorldCentreValid;
    const Vector3& local = mesh->animations != nullptr ? mesh->animatedCentre : mesh->centre;
    Matrix4::TransformPoint(local, mesh->worldCentre, instance.worldMatrix.m);
  }
  // Meshes of one chain share the first mesh's centre, so their distances agree at a switch. The
  // step above refreshes only this mesh's own centre.
  const Vector3& point = mesh->lodReference != nullptr ? *mesh->lodReference : mesh->worldCentre;
  if ((TestMeshAgainstView(*mesh, view, point, false) & Mesh::kCutsPlane) != 0) {
    if (moveable) {
      ComputeMeshWorldBox(*mesh, nullptr, nullptr);
      TestMeshBoxAgainstView(*mesh, view, mesh->worldBox);
    } else {
      TestMeshBoxAgainstView(*mesh, view, mesh->box);
    }
  }
  // A mesh outside the view may still show in its mirror image, so the image gets the same two
  // tests. reflectMatrix takes local points straight to their mirrored place.
  if ((mesh->flags & Mesh::kReflect) != 0 && (mesh->flags & Mesh::kOutside) != 0) {
    Vector3 mirrored;
    Matrix4::TransformPoint(mesh->centre, mirrored, instance.reflectMatrix.m);
    if ((TestMeshAgainstView(*mesh, view, mirrored, false) & Mesh::kCutsPlane) != 0) {
      mesh->flags &= ~Mesh::kWorldBoxValid;
      Vector3 corners[8];
      ComputeMeshWorldBox(*mesh, &instance.reflectMatrix.m, corners);
      TestMeshBoxAgainstView(*mesh, view, corners);
    }
  }
  // Asked last, so the view tests have updated the flags even for a hidden mesh.
  if ((mesh->flags & Mesh::kHidden) != 0) return false;
  return (mesh->flags & (Mesh::kInside | Mesh::kCutsPlane)) != 0;
}
