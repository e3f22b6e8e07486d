/*
 * Open returns null every time and puts the reason in problem when given.
 */
#include "platform/sounddevice.h"

namespace platform {

std::unique_ptr<SoundDevice> SoundDevice::Open(std::int32_t /*rate*/, SoundOutput /*output*/, std::string* problem) {
  if (problem != nullptr) *problem = "the mixer is not built yet";
  return nullptr;
}

}  // namespace platform
