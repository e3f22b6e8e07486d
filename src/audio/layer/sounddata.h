#pragma once
// A sound file's decoded sound, shared by every sample that names the file.
#include <cstdint>
#include <memory>

#include "platform/soundclip.h"

struct SoundData {
  std::unique_ptr<platform::SoundClip> clip;
  std::int32_t references = 1;
};
