/*
 * Builds the emitter for a scene tag and defines what each kind loads and does when it fires. Four
 * kinds keep samples in the slots of SampledEmitter, which Load fills and Fire plays at the
 * emitter's position; the zone has no samples and changes the listener's environment instead. Load
 * has to come before Fire, and since slots may stay null, every Fire tests its slot first. A
 * non-zero result from Load marks an emitter that is no use without its sample.
 */
#include "audio/module/trackemitters.h"

#include "audio/layer/soundsample.h"
#include "audio/layer/soundsystem.h"
#include "audio/module/soundrandom.h"

namespace {

constexpr std::int32_t kLoopingFlags = SoundSample::kNoDoppler | SoundSample::kRandomStart;
constexpr std::int32_t kOnceFlags = SoundSample::kNoDoppler;
constexpr std::int32_t kNotPlaying = 2;
// Never by itself: only a pit-horn message sets its countdown to 0.
constexpr float kNeverInterval = 1.7014117e38f;
// The square of 10 m, compared with a squared distance so that no root is needed.
constexpr float kZoneRadiusSquared = 100.0f;

void PlayAt(SoundSample& sample, std::int32_t priority, const Vector3& position, float volume) {
  sample.Play(priority, position, Vector3{}, volume, 1.0f, true);
}

}  // namespace

std::unique_ptr<TrackEmitter> MakeTrackEmitter(std::int32_t tag, const PlayerFileItems& items) {
  switch (tag) {
    case emitter::kCrowd:
      return std::make_unique<CrowdEmitter>(1.0f, items.crowdRange.value, items.crowdShape.value,
                                            items.crowdAmbient.value);
    case emitter::kAirHorns:
      return std::make_unique<AirHornEmitter>(1.0f, items.airhornRange.value, items.airhornShape.value,
                                              items.airhornAmbient.value);
    case emitter::kZone:
      return std::make_unique<ZoneEmitter>();
    case emitter::kPublicAddress:
      return std::make_unique<PublicAddressEmitter>(5.0f, items.publicAddressRange.value,
                                                    items.publicAddressShape.value, items.publicAddressAmbient.value);
    case emitter::kPitHorn:
      return std::make_unique<PitHornEmitter>(kNeverInterval, items.pithornRange.value, items.pithornShape.value,
                                              items.pithornAmbient.value);
    default:
      return nullptr;
  }
}

SampledEmitter::SampledEmitter(float interval, float range, float shape, float ambient)
    : TrackEmitter(interval), range_(range), shape_(shape), ambient_(ambient) {}

// Named with its class because virtual calls in a destructor do not reach derived overrides.
SampledEmitter::~SampledEmitter() { SampledEmitter::Unload(); }

void SampledEmitter::Unload() {
  for (auto& slot : slots) slot.reset();
}

bool SampledEmitter::AnyPlaying() const {
  for (const auto& slot : slots)
    if (slot != nullptr && slot->Status() != kNotPlaying) return true;
  return false;
}

std::int32_t CrowdEmitter::Load(const EmitterLoad& load) {
  if (load.system == nullptr) return 0;
  slots[0] = LoadAmbientSample(load, "fans_normal_", 1, true, kLoopingFlags, range_, shape_, ambient_);
  // Without its one loop the crowd emitter asks to be discarded; with no sound system at all, Load
  // returned 0 above and the emitter stays silent.
  return slots[0] != nullptr ? 0 : 1;
}

void CrowdEmitter::Fire(const EmitterFire& fire) {
  if (slots[0] == nullptr) return;
  if (slots[0]->Status() == kNotPlaying)
    for (auto& slot : slots)
      if (slot != nullptr) slot->End();
  // Played again every second, the looping sound follows the crowd level.
  if (fire.sessionType == 0) return;
  // With crowd level 0.5 and effects volume 0.8 the loop is played at 0.4.
  PlayAt(*slots[0], 2, position, fire.crowdLevel * fire.effectsVolume);
  current = 0;
}

std::int32_t AirHornEmitter::Load(const EmitterLoad& load) {
  if (load.system == nullptr) return 0;
  // A horn that fails to load just leaves its slot null, and the emitter is kept with the others.
  for (std::int32_t i = 0; i < 3; ++i)
    slots[static_cast<std::size_t>(i)] =
        LoadAmbientSample(load, "air_horns_", i + 1, false, kOnceFlags, range_, shape_, ambient_);
  return 0;
}

void AirHornEmitter::Fire(const EmitterFire& fire) {
  if (fire.sessionType == 0) return;
  // The chance grows with the crowd: at level 0.5 the limit is 0.075, so a draw of 0.05 passes and
  // 0.1 does not. At level 0 no horn sounds.
  if (!(SoundUnit() < 0.15f * fire.crowdLevel)) return;
  // Tested after the draw, so the random cursor moves on even while a horn is still sounding.
  if (AnyPlaying()) return;
  current = SoundPick(3);
  SoundSample* sample = slots[static_cast<std::size_t>(current)].get();
  // Picking an empty slot means silence this time; no other horn is tried.
  if (sample != nullptr) PlayAt(*sample, 0, position, fire.effectsVolume);
}

std::int32_t PublicAddressEmitter::Load(const EmitterLoad& load) {
  if (load.system == nullptr) return 0;
  slots[0] = LoadAmbientSample(load, "announcer_", 1, true, kLoopingFlags, range_, shape_, ambient_);
  if (slots[0] != nullptr) return 0;
  Unload();
  return 1;
}

void PublicAddressEmitter::Fire(const EmitterFire& fire) {
  // A running announcement is left alone, so unlike the crowd it keeps the volume it started with.
  // Phase 2 below only prevents a start and does not end a loop already playing.
  if (AnyPlaying()) return;
  current = 0;
  if (slots[0] == nullptr || fire.sessionPhase == 2) return;
  PlayAt(*slots[0], 0, position, fire.effectsVolume);
}

std::int32_t PitHornEmitter::Load(const EmitterLoad& load) {
  if (load.system == nullptr) return 0;
  slots[0] = LoadAmbientSample(load, "pithorn.wav", 0, false, kOnceFlags, range_, shape_, ambient_);
  return 0;
}

void PitHornEmitter::Fire(const EmitterFire& fire) {
  // No test for a horn still sounding: each firing plays the sample again.
  if (slots[0] != nullptr) PlayAt(*slots[0], 2, position, fire.effectsVolume);
}

void ZoneEmitter::Fire(const EmitterFire& fire) {
  if (fire.system == nullptr) return;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  fire.system->GetListenerPosition(x, y, z);
  const float dx = x - position.x, dy = y - position.y, dz = z - position.z;
  // The edge itself is outside: offsets of 6, 0 and 8 give exactly 100 and change nothing.
  if (dx * dx + dy * dy + dz * dz < kZoneRadiusSquared) fire.system->SetEnvironment(1, 1.0f, 0.35f);
}
