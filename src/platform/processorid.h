#pragma once
// What the processor says about itself: its vendor text, its brand text when
// it offers one, and its signature word.
#include <cstdint>
#include <string>

namespace platform {

struct ProcessorId {
  bool identified = false;     // false: the processor cannot identify itself
  std::string vendor;          // e.g. "GenuineIntel"
  std::string brand;           // empty when the processor offers none
  std::uint32_t signature = 0; // type bits 12-13, family 8-11, model 4-7, stepping 0-3
};

ProcessorId ReadProcessorId();

}  // namespace platform
