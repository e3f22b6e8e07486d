/*
 * Asks Linux's sysinfo for the memory counts and scales them to bytes.
 */
#include "platform/memorystatus.h"

#include <sys/sysinfo.h>

namespace platform {

MemoryStatus ReadMemoryStatus() {
  MemoryStatus status;
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return status;
  // Counts come in units of mem_unit bytes; zero is taken as one.
  const std::uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
  status.totalPhysical = info.totalram * unit;
  status.availablePhysical = info.freeram * unit;
  status.totalPageFile = info.totalswap * unit;
  status.availablePageFile = info.freeswap * unit;
  return status;
}

}  // namespace platform
