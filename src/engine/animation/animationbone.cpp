#include "engine/animation/animationbone.h"

#include <cstring>

namespace {

constexpr std::size_t kTrackAt = 4;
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
  ReadMatrix(record + kMatrixBAt, bone.matrixB);
  ReadMatrix(record + kMatrixAAt, bone.matrixA);
  bone.pose = bone.matrixA;
  return bone;
}

std::array<std::uint8_t, kvm::kBoneBytes> WriteBoneRecord(const AnimationBone& bone) {
  std::array<std::uint8_t, kvm::kBoneBytes> record{};
  record[kTrackAt] = bone.trackIndex;
  WriteMatrix(bone.matrixB, record.data() + kMatrixBAt);
  WriteMatrix(bone.matrixA, record.data() + kMatrixAAt);
  return record;
}
