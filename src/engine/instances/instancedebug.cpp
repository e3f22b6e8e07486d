/*
 * Gathers what a debug drawing needs to know about a mesh and hands it to the graphics device.
 * DrawInstanceDebug fills one subject for each mesh, draws all the mesh's sections with it, then
 * does the same for the child instances. The subject is reused from mesh to mesh, so filling it
 * has to reset every list it appends to.
 */
#include "engine/instances/instancedebug.h"

#include "engine/animation/keyframeanimation.h"
#include "engine/collision/collisionpoints.h"
#include "engine/instances/instance.h"
#include "engine/meshes/mesh.h"
#include "gfxdevice/meshdebugsubject.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// FNV-1a over the name's characters.
std::uint32_t NameIdentity(const char* name) {
  std::uint32_t hash = 2166136261u;
  // The size limit stops the walk even when the name fills its array without a terminator.
  for (int n = 0; n < Instance::kNameSize && name[n] != '\0'; ++n) {
    // Without the cast, a character above 127 could be sign-extended and flip the upper bits of
    // the hash.
    hash ^= static_cast<unsigned char>(name[n]);
    hash *= 16777619u;
  }
  return hash;
}

Vector3 Placed(const Vector3& point, const Matrix4& matrix) {
  Vector3 out;
  Matrix4::TransformPoint(point, out, matrix);
  return out;
}

// A bone's frame: bone space carried into the mesh by B, then by the pose.
Matrix4 BoneFrame(const AnimationBone& bind, const AnimationBone* posed) {
  if (posed == nullptr) return bind.matrixB.m;
  Matrix4 frame;
  Matrix4::Multiply(bind.matrixB.m, posed->pose.m, frame);
  return frame;
}

}  // namespace

void FillMeshDebugSubject(const Instance& instance, const Mesh& mesh, std::uint32_t debugFlags,
                          MeshDebugSubject& subject) {
  subject.debugFlags = debugFlags;
  // The instance's own bit at this position is dropped, so that in the subject it says only
  // whether this mesh has bones.
  subject.instanceFlags = instance.flags & ~MeshDebugSubject::kAnimatedSkeleton;
  if (!mesh.bones.empty()) subject.instanceFlags |= MeshDebugSubject::kAnimatedSkeleton;
  subject.identity = NameIdentity(instance.name);
  // A pointer, not a copy: the subject is valid only while the instance lives.
  subject.worldMatrix = &instance.worldMatrix;
  const bool ownFrame = (instance.flags & Instance::kMoveable) != 0;
  // Segments and bones of a moveable instance stay in its own space, others are carried into the
  // world here. The box corners below go through the world matrix in both cases.
  const Matrix4 drawnFrame = ownFrame ? Matrix4::Identity() : instance.worldMatrix.m;

  subject.collisionSegments.clear();
  if (instance.collision != nullptr)
    for (const CollisionPoint& point : instance.collision->points)
      subject.collisionSegments.push_back({Placed(point.localStart, drawnFrame), Placed(point.localEnd, drawnFrame)});

  const KeyframeAnimation* player = LastPosedPlayer(mesh);
  // Bones are paired by index, so a player with 18 bones for a mesh of 20 is ignored and every
  // bone keeps its bind frame.
  const bool posed = player != nullptr && player->bones.size() == mesh.bones.size();
  subject.bones.clear();
  for (std::size_t n = 0; n < mesh.bones.size(); ++n) {
    MeshDebugSubject::Bone bone;
    Matrix4::Multiply(BoneFrame(mesh.bones[n], posed ? &player->bones[n] : nullptr), drawnFrame, bone.frame);
    bone.parent = mesh.bones[n].parent;
    subject.bones.push_back(bone);
  }

  const Vector3* box = mesh.animations != nullptr ? mesh.animatedBox : mesh.box;
  for (int c = 0; c < 8; ++c) subject.boxCorners[c] = Placed(box[c], instance.worldMatrix.m);
}

void DrawInstanceDebug(Instance& instance, std::uint32_t debugFlags, float length) {
  // Also ends the walk for the children, which would get the same flags.
  if ((debugFlags & MeshDebugSubject::kAnyDrawing) == 0) return;
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  MeshDebugSubject subject;
  for (const auto& mesh : instance.meshes) {
    FillMeshDebugSubject(instance, *mesh, debugFlags, subject);
    // The device receives addresses of this call's locals, which are gone once the function
    // returns.
    for (MeshSection& section : mesh->sections) device.DrawMeshDebug(&length, &subject, &section);
  }
  // Each child is placed by its own world matrix; nothing is combined with the parent's here.
  for (const auto& child : instance.children) DrawInstanceDebug(*child, debugFlags, length);
}
