#pragma once
// The machine's memory sizes in bytes, as the system reports them.
#include <cstdint>

namespace platform {

struct MemoryStatus {
  std::uint64_t totalPhysical = 0;
  std::uint64_t availablePhysical = 0;
  std::uint64_t totalPageFile = 0;  // swap space
  std::uint64_t availablePageFile = 0;
};

// All zero when the system does not answer.
MemoryStatus ReadMemoryStatus();

}  // namespace platform
