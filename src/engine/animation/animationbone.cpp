#include "engine/animation/animationbone.h"

#include <cstring>

namespace {

constexpr std::size_t kTrackAt = 4;
constexpr std::size_t kParentAt = 8;
constexpr std::size_t kMatrixBAt = 72;
constexpr std::size_t kMatrixAAt = 140;
static_assert(kMatrixAAt + sizeof(EngineMatrix) <= kvm::kBoneBytes);
static_assert(kMatrixBAt + sizeof(EngineMatrix) <= kMatrixAAt);

void ReadMatrix(const std::uint8_t* at, EngineMatrix& out) {
  std::memcpy(&out.flags, at, sizeof out.flags);
  std::memcpy(&out.m.m[0][0], at + sizeof out.flags, sizeof out.m);
}

void WriteMatrix(const EngineMatrix& matrix, std::uint8_t* at) {
  std::memcpy(at, &matrix.flags, sizeof matrix.flags);
  std::memcpy(at + sizeof matrix.flags, &matrix.m.m[0][0], sizeof matrix.m);
}

}  // namespace

AnimationBone ReadBoneRecord(const std::uint8_t* record) {
  AnimationBone bone;
  bone.trackIndex = record[kTrackAt];
  std::int32_t link = 0;
  std::memcpy(&link, record + kParentAt, sizeof link);
  // Zero and negative links read as none; the mesh reader checks the rest.
  bone.parent = link > 0 ? link - 1 : AnimationBone::kNoParent;
  ReadMatrix(record + kMatrixBAt, bone.matrixB);
  ReadMatrix(record + kMatrixAAt, bone.matrixA);
  // At rest (no key yet) the bone's own pose is A x B; the pose as read is
  // matrix A.
  Matrix4::Multiply(bone.matrixA.m, bone.matrixB.m, bone.localPose.m);
  bone.localPose.flags = 0;
  bone.pose = bone.matrixA;
  return bone;
}

std::array<std::uint8_t, kvm::kBoneBytes> WriteBoneRecord(const AnimationBone& bone) {
  std::array<std::uint8_t, kvm::kBoneBytes> record{};
  record[kTrackAt] = bone.trackIndex;
  const std::int32_t link = bone.parent >= 0 ? bone.parent + 1 : 0;
  std::memcpy(record.data() + kParentAt, &link, sizeof link);
  WriteMatrix(bone.matrixB, record.data() + kMatrixBAt);
  WriteMatrix(bone.matrixA, record.data() + kMatrixAAt);
  return record;
}
