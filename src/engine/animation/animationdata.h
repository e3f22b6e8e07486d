#pragma once
// One named keyframe animation: its length, its keys (one track of
// frameCount keys for each animated bone) and a list kept beside it that the
// player never reads.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math/keyquaternion.h"
#include "foundation/math/vector3.h"

struct AnimationKey {
  float time = 0.0f;
  Vector3 position;
  Vector3 extra;  // carried with the key, not read by the player
  KeyQuaternion rotation;
};

struct AnimationTrack {
  std::vector<AnimationKey> keys;
};

struct AnimationData {
  static constexpr std::uint32_t kHoldsTracks = 0x1;
  static constexpr std::uint32_t kHoldsSecondList = 0x2;
  static constexpr int kNameSize = 20;

  std::uint32_t flags = 0;
  char name[kNameSize] = {};
  float duration = 0.0f;
  std::int32_t frameCount = 0;
  std::vector<AnimationTrack> tracks;
  std::vector<std::vector<std::int32_t>> secondList;
  // The animation file it was read from (empty when made in memory).
  std::string source;

  // At most 19 characters; longer names are cut.
  void SetName(const char* text);
};

// Empties the second list when the data holds one, otherwise the tracks
// when it holds those; 0.
int ClearAnimationData(AnimationData& data);
// Frees the second list's records and the tracks.
void DestroyAnimationData(AnimationData& data);
