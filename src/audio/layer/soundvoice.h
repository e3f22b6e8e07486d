#pragma once
// One entry of the system's voice pool: the sample sounding on it and what
// the allocation weighs it by.
#include <cstdint>
#include <memory>

#include "platform/soundchannel.h"

class SoundSample;

struct SoundVoice {
  SoundSample* owner = nullptr;
  std::int32_t priority = 0;
  float distance = 0.0f;  // metres from the listener at the last Play
  bool pending = false;   // a 3-D update is due at the next Update
  std::unique_ptr<platform::SoundChannel> channel;  // null without a device
};
