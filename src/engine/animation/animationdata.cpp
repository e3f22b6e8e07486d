/*
 * Names, empties and frees the data of one animation; the flags decide which list is emptied,
 * while freeing takes both.
 */
#include "engine/animation/animationdata.h"

#include "engine/boundedname.h"

void AnimationData::SetName(const char* text) { CopyBoundedName(name, text); }

int ClearAnimationData(AnimationData& data) {
  // With both flags set only the second list is emptied.
  if ((data.flags & AnimationData::kHoldsSecondList) != 0) {
    data.secondList.clear();
  } else if ((data.flags & AnimationData::kHoldsTracks) != 0) {
    data.tracks.clear();
  }
  return 0;
}

void DestroyAnimationData(AnimationData& data) {
  data.secondList.clear();
  data.secondList.shrink_to_fit();
  data.tracks.clear();
  data.tracks.shrink_to_fit();
}
