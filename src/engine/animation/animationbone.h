#pragma once
// A bone of an animated mesh. The mesh holds the bind bones as its mesh file
// gives them; each player holds a working copy whose pose it moves. A bone's
// pose is A x K x B, K being its track's key transform at the played time,
// then carried by its parent bone's pose when it hangs from one.
#include <array>
#include <cstdint>

#include "engine/meshes/kvmformat.h"
#include "foundation/math/enginematrix.h"

struct AnimationBone {
  static constexpr std::uint8_t kNoTrack = 255;
  static constexpr std::int32_t kNoParent = -1;

  std::uint8_t trackIndex = kNoTrack;
  // The bone whose pose carries this one's (an earlier bone of the mesh), or
  // kNoParent.
  std::int32_t parent = kNoParent;
  EngineMatrix matrixB;
  EngineMatrix matrixA;
  // The bone's own pose before its parent's is applied: A x K x B, at rest
  // (as read) A x B. A bone without a track keeps it under its parent.
  EngineMatrix localPose;
  // The current pose: the local pose carried by the parent's pose (in the
  // bind bone: matrix A as read).
  EngineMatrix pose;
};

// The mesh file's bone record: the track index in the low byte of its second
// word; the parent link in its third word (the parent's index plus one, 0
// for none, so records written without links have none); matrix B's flag
// word at byte 72 with its 16 floats after it; matrix A's flag word at 140
// with its floats after it; the rest unused.
AnimationBone ReadBoneRecord(const std::uint8_t* record);
std::array<std::uint8_t, kvm::kBoneBytes> WriteBoneRecord(const AnimationBone& bone);
