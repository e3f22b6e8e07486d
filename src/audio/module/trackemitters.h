#pragma once
// The kinds of trackside emitter, by the tag the scene gives their object
// (its second user word): 1 crowd, 2 air horns, 5 environment zone, 6
// public address, 7 pit horn.
#include <array>
#include <cstdint>
#include <memory>

#include "audio/module/trackemitter.h"
#include "profile/playerfile/playerfileitems.h"

class SoundSample;

namespace emitter {
inline constexpr std::int32_t kCrowd = 1;
inline constexpr std::int32_t kAirHorns = 2;
inline constexpr std::int32_t kZone = 5;
inline constexpr std::int32_t kPublicAddress = 6;
inline constexpr std::int32_t kPitHorn = 7;
}  // namespace emitter

// The emitter of a tag with its distance settings from the profile; null
// for tag 0 and unknown tags.
std::unique_ptr<TrackEmitter> MakeTrackEmitter(std::int32_t tag, const PlayerFileItems& items);

// Emitters with up to three samples and the slot that played last.
class SampledEmitter : public TrackEmitter {
 public:
  SampledEmitter(float interval, float range, float shape, float ambient);
  ~SampledEmitter() override;
  void Unload() override;
  // Whether any filled slot is sounding.
  bool AnyPlaying() const;

  std::array<std::unique_ptr<SoundSample>, 3> slots;
  std::int32_t current = 0;

 protected:
  float range_;
  float shape_;
  float ambient_;
};

class CrowdEmitter final : public SampledEmitter {
 public:
  using SampledEmitter::SampledEmitter;
  std::int32_t Load(const EmitterLoad& load) override;
  void Fire(const EmitterFire& fire) override;
};

class AirHornEmitter final : public SampledEmitter {
 public:
  using SampledEmitter::SampledEmitter;
  std::int32_t Load(const EmitterLoad& load) override;
  void Fire(const EmitterFire& fire) override;
};

class PublicAddressEmitter final : public SampledEmitter {
 public:
  using SampledEmitter::SampledEmitter;
  std::int32_t Load(const EmitterLoad& load) override;
  void Fire(const EmitterFire& fire) override;
};

class PitHornEmitter final : public SampledEmitter {
 public:
  using SampledEmitter::SampledEmitter;
  std::int32_t Load(const EmitterLoad& load) override;
  void Fire(const EmitterFire& fire) override;
};

// Within 10 m of it the listener's environment changes.
class ZoneEmitter final : public TrackEmitter {
 public:
  ZoneEmitter() : TrackEmitter(0.05f) {}
  void Fire(const EmitterFire& fire) override;
};
