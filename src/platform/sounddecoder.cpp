#include "platform/sounddecoder.h"

namespace platform {

std::unique_ptr<SoundDecoder> SoundDecoder::Open(std::vector<std::uint8_t> /*bytes*/, std::string* problem) {
  if (problem != nullptr) *problem = "no decoder yet";
  return nullptr;
}

bool DecodeWhole(std::vector<std::uint8_t> /*bytes*/, std::int64_t /*maxFrames*/, SoundPcm& /*out*/,
                 std::string* problem) {
  if (problem != nullptr) *problem = "no decoder yet";
  return false;
}

}  // namespace platform
