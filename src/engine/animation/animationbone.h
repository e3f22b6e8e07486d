#pragma once
// A bone of an animated mesh. The mesh holds the bind bones as its mesh file
// gives them; each player holds a working copy whose pose it moves. A bone's
// pose is A x K x B, K being its track's key transform at the played time.
#include <array>
#include <cstdint>

#include "engine/meshes/kvmformat.h"
#include "foundation/math/enginematrix.h"

struct AnimationBone {
  static constexpr std::uint8_t kNoTrack = 255;

  std::uint8_t trackIndex = kNoTrack;
  EngineMatrix matrixB;
  EngineMatrix matrixA;
  // The current pose (in the bind bone: matrix A as read).
  EngineMatrix pose;
};

// The mesh file's bone record: the track index in the low byte of its second
// word; matrix B's flag word at byte 72 with its 16 floats after it; matrix
// A's flag word at 140 with its floats after it; the rest unused.
AnimationBone ReadBoneRecord(const std::uint8_t* record);
std::array<std::uint8_t, kvm::kBoneBytes> WriteBoneRecord(const AnimationBone& bone);
