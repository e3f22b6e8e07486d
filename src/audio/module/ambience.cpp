/*
 * Turns the tagged instances of the track scene into emitters and keeps them, the crowd level and
 * the weather going frame by frame. Load fills the emitter list and the rain and thunder samples,
 * and Update then steps the crowd level, hands it to the emitters that are due, and sets the rain.
 * The samples are made by the sound system but owned here, so Unload has to run before that system
 * shuts down. Missing sound files only shorten what is heard.
 */
#include "audio/module/ambience.h"

#include <cmath>
#include <cstdio>

#include "app/services/scene.h"
#include "audio/layer/namedvalue.h"
#include "audio/layer/soundsystem.h"
#include "audio/module/soundgamelinks.h"
#include "audio/module/soundrandom.h"
#include "audio/module/trackemitters.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"

namespace {

constexpr float kCrowdPeriod = 0.4f;
constexpr std::int32_t kLightRainEvent = 61;
constexpr std::int32_t kHeavyRainEvent = 62;
constexpr std::int32_t kRainFlags = 31;
constexpr std::int32_t kThunderFlags = 15;

// Null covers both a system that makes no sample and a file that does not load; in the second case
// the unique_ptr deletes the half-made sample on return.
std::unique_ptr<SoundSample> LoadWeatherSample(SoundSystem& system, const char* name, bool looping, std::int32_t flags) {
  NamedValue descriptor;
  descriptor.name = name;
  std::unique_ptr<SoundSample> sample(system.CreateSample(&descriptor, looping ? 1 : 0, flags));
  if (sample == nullptr || sample->Load() != 0) return nullptr;
  return sample;
}

}  // namespace

// The square root lifts small amounts, and between 0.5 and 0.75 the two levels cross over without
// a jump at either end. For 0.6, q is about 0.775 and e is 0.4, giving light 0.465 and heavy 0.31.
// A negative amount counts as 0, which keeps the root defined.
void RainLevels(float amount, float& light, float& heavy) {
  const float q = std::sqrt(std::max(amount, 0.0f));
  if (amount < 0.5f) {
    light = q;
    heavy = 0.0f;
  } else if (amount < 0.75f) {
    const float e = (amount - 0.5f) * 4.0f;
    light = q * (1.0f - e);
    heavy = q * e;
  } else {
    light = 0.0f;
    heavy = q;
  }
}

Ambience::Ambience() = default;

Ambience::~Ambience() { Unload(); }

void Ambience::Load(SoundSystem* system, const std::string& soundFolder) {
  LoadEmitters(EmitterLoad{system, soundFolder});
  if (system != nullptr) LoadWeather(system);
}

// An instance is left out when its tag is 0, when no emitter is made for the tag, or when the
// emitter's own Load fails, so the list holds loaded emitters with an instance set.
void Ambience::LoadEmitters(const EmitterLoad& load) {
  SceneEngineService& engine = Linked<SceneEngineService>();
  const PlayerFileItems& items = Linked<PlayerFileItems>();
  const std::int32_t count = engine.TrackInstanceCount();
  for (std::int32_t n = 0; n < count; ++n) {
    SceneInstance* instance = engine.TrackInstance(n);
    const std::int32_t tag = instance != nullptr ? engine.InstanceUserWord2(instance) : 0;
    if (tag == 0) continue;
    std::unique_ptr<TrackEmitter> made = MakeTrackEmitter(tag, items);
    if (made == nullptr) continue;
    made->tag = tag;
    made->instance = instance;
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    if (engine.InstancePosition(instance, xyz)) made->position = Vector3{xyz[0], xyz[1], xyz[2]};
    if (made->Load(load) != 0) continue;
    emitters.push_back(std::move(made));
  }
}

void Ambience::LoadWeather(SoundSystem* system) {
  lightRain = LoadWeatherSample(*system, "Ambient\\light_rain.wav", true, kRainFlags);
  heavyRain = LoadWeatherSample(*system, "Ambient\\heavy_rain.wav", true, kRainFlags);
  thunderCount = 0;
  // The claps are numbered from 1 without gaps: the first that fails to load ends the search.
  // Slots 0 to thunderCount - 1 are therefore filled, which the random pick relies on.
  for (std::int32_t i = 1; i <= static_cast<std::int32_t>(thunder.size()); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Ambient\\thunder_%d.wav", i);
    std::unique_ptr<SoundSample> clap = LoadWeatherSample(*system, name, false, kThunderFlags);
    if (clap == nullptr) break;
    thunder[static_cast<std::size_t>(thunderCount++)] = std::move(clap);
  }
}

void Ambience::Unload() {
  emitters.clear();
  lightRain.reset();
  heavyRain.reset();
  for (auto& clap : thunder) clap.reset();
  thunderCount = 0;
}

void Ambience::Update(SoundSystem* system, float frameTime, float effectsVolume) {
  SoundGameLinks& links = Linked<SoundGameLinks>();
  if (!emitters.empty()) {
    const CrowdSession session = links.CrowdValues();
    crowdTimer -= frameTime;
    if (crowdTimer < 0.0f) {
      // The step covers the fixed period, not the frame: at most 0.125 x 0.4 = 0.05 per tick.
      UpdateCrowdLevel(kCrowdPeriod, session);
      crowdTimer += kCrowdPeriod;
      // A long frame gives one step, not a backlog. After a 1 second frame from 0 the timer stands
      // at -0.6 and is set back to 0.
      if (crowdTimer < 0.0f) crowdTimer = 0.0f;
    }
    if (system != nullptr) {
      system->SetEnvironment(0, 0.0f, 0.0f);
      SceneEngineService& engine = Linked<SceneEngineService>();
      const EmitterFire fire{system, effectsVolume, crowdLevel, session.sessionType, session.phase};
      for (const auto& emitter : emitters) {
        // Due gets the frame time before the in-play test, so time also passes for emitters whose
        // instance is out of play; one that falls due then skips that firing.
        if (!emitter->Due(frameTime)) continue;
        if (emitter->instance != nullptr && engine.InstanceInPlay(emitter->instance)) emitter->Fire(fire);
      }
    }
  }
  UpdateRain(links.RainAmount());
}

void Ambience::UpdateCrowdLevel(float dt, const CrowdSession& session) {
  crowdLevel = StepCrowdLevel(crowdLevel, CrowdTarget(session), dt);
}

void Ambience::UpdateRain(float amount) {
  RainLevels(amount, lightLevel, heavyLevel);
  SoundGameLinks& links = Linked<SoundGameLinks>();
  // The looping samples are used only as a pair. If either failed to load, the outside view falls
  // back to the car's rain events as well.
  if (!links.OnboardView() && lightRain != nullptr && heavyRain != nullptr) {
    for (auto [sample, level] : {std::pair{lightRain.get(), lightLevel}, std::pair{heavyRain.get(), heavyLevel}}) {
      if (level > 0.0f) {
        sample->Play(2, Vector3{}, Vector3{}, level, 1.0f, false);
      } else {
        sample->End();
      }
    }
    return;
  }
  if (lightLevel > 0.0f) links.PlayPlayerCarEvent(kLightRainEvent, lightLevel);
  if (heavyLevel > 0.0f) links.PlayPlayerCarEvent(kHeavyRainEvent, heavyLevel);
  // Ends the loops left over from an outside view, which would otherwise sound on under the car's
  // own rain.
  if (lightRain != nullptr) lightRain->End();
  if (heavyRain != nullptr) heavyRain->End();
}

void Ambience::PlayRandomThunder(float volume) {
  if (thunderCount < 1) return;
  SoundSample* clap = thunder[static_cast<std::size_t>(SoundPick(thunderCount))].get();
  if (clap != nullptr) clap->Play(2, Vector3{}, Vector3{}, volume, 1.0f, false);
}

void Ambience::TriggerPitHorn(const float* carPosition) {
  TrackEmitter* nearest = nullptr;
  float best = 0.0f;
  for (const auto& emitter : emitters) {
    if (emitter->tag != emitter::kPitHorn) continue;
    if (carPosition == nullptr) {
      nearest = emitter.get();
      break;
    }
    const float dx = emitter->position.x - carPosition[0];
    const float dy = emitter->position.y - carPosition[1];
    const float dz = emitter->position.z - carPosition[2];
    // Squared distance is enough to compare by, so no root is taken.
    const float d = dx * dx + dy * dy + dz * dz;
    if (nearest == nullptr || d < best) nearest = emitter.get(), best = d;
  }
  if (nearest != nullptr) nearest->countdown = 0.0f;
}
