#pragma once
// A sound layer that records the car sounds made, played, stopped and destroyed.
#include <cstdint>
#include <string>
#include <vector>

#include "app/services/audio.h"

class RecordingSound : public SoundService {
 public:
  struct Played {
    std::int32_t instance;
    std::int32_t priority;
    float gain;
    float pitch;
  };
  std::int32_t CreateInstance(const char* path, bool /*looping*/, std::int32_t /*flags*/) override {
    created.emplace_back(path);
    return static_cast<std::int32_t>(created.size());
  }
  void PlayInstance(std::int32_t instance, std::int32_t priority, const float (&)[3], const float (&)[3], float gain,
                    float pitch) override {
    played.push_back({instance, priority, gain, pitch});
  }
  void StopSample(std::int32_t instance) override { stopped.push_back(instance); }
  void DestroySample(std::int32_t instance) override { destroyed.push_back(instance); }
  // The file the instance was made from.
  const std::string& File(std::int32_t instance) const { return created[static_cast<std::size_t>(instance - 1)]; }

  std::vector<std::string> created;
  std::vector<Played> played;
  std::vector<std::int32_t> stopped;
  std::vector<std::int32_t> destroyed;
};
