#pragma once
// A named device query (occlusion, timestamp, event) the device keeps in its
// list; the GL object behind it is the device's.
#include <cstdint>
#include <string>

struct DeviceQuery {
  static constexpr int kNameSize = 64;
  // Query types as the engine numbers them.
  static constexpr std::int32_t kEvent = 8;
  static constexpr std::int32_t kOcclusion = 9;
  static constexpr std::int32_t kTimestamp = 10;

  char name[kNameSize] = {};
  std::int32_t type = 0;
  std::uintptr_t object = 0;  // 0: none
  std::uint32_t issued = 0;
};
