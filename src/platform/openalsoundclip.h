#pragma once
// A clip as two stereo buffers: the left side with the right silent and the
// other way round, so two voices with direct channels play each side at its
// own level. A mono clip puts its one channel on both.
#include "platform/openal.h"
#include "platform/soundclip.h"

namespace platform {

class OpenAlSoundClip : public SoundClip {
 public:
  ~OpenAlSoundClip() override {
    if (buffers[0] != 0) alDeleteBuffers(2, buffers);
  }
  ALuint buffers[2] = {0, 0};  // left side, right side
};

}  // namespace platform
