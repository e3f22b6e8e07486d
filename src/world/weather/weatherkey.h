#pragma once
// The schedule's change points and the planned lightning and thunder.
#include <cstdint>

// The conditions that hold from `time` (weather seconds after the session
// start) on; between two keys both values move linearly.
struct WeatherKey {
  float time = 0.0f;
  float ambient = 20.0f;  // deg C
  float cloudiness = 0.3f;
};

struct WeatherEvent {
  static constexpr std::int32_t kThunder = 0;
  static constexpr std::int32_t kLightning = 1;
  float time = 0.0f;  // session seconds
  std::int32_t kind = kLightning;
  float intensity = 0.0f;  // 0..1
};
