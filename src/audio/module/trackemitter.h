#pragma once
// A sound source the track scene tags on one of its objects: it wakes at its
// own interval and, while its object is in play for the main view, sounds.
// The kinds (trackemitters.h) say what sounding means.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math/vector3.h"

struct Instance;
using SceneInstance = Instance;
class SoundSample;
class SoundSystem;

// What an emitter needs to load its sounds: the sound system (null: it
// stays silent) and the sound folder.
struct EmitterLoad {
  SoundSystem* system = nullptr;
  std::string soundFolder;
};

// What an emitter reads when it fires.
struct EmitterFire {
  SoundSystem* system = nullptr;
  float effectsVolume = 1.0f;  // "SoundFX Volume"
  float crowdLevel = 0.0f;
  std::int32_t sessionType = 0;
  std::int32_t sessionPhase = 0;
};

class TrackEmitter {
 public:
  // An interval of 0 or less means 1 s. The first wake-up comes up to 1.5
  // intervals later than the interval, so emitters of a kind spread out.
  explicit TrackEmitter(float interval);
  virtual ~TrackEmitter() = default;
  TrackEmitter(const TrackEmitter&) = delete;
  TrackEmitter& operator=(const TrackEmitter&) = delete;

  // 0 when the emitter can sound (or stay silently); anything else
  // discards it.
  virtual std::int32_t Load(const EmitterLoad& /*load*/) { return 0; }
  virtual void Unload() {}
  virtual void Fire(const EmitterFire& fire) = 0;

  // Counts the frame off; true when the emitter is due (its countdown then
  // starts again).
  bool Due(float frameTime);

  std::int32_t tag = 0;  // the kind, as the scene tags it
  SceneInstance* instance = nullptr;
  Vector3 position;
  float interval = 1.0f;
  float countdown = 0.0f;
};

// A sample of the ambient folder: folder + "Ambient\" + stem (+ number when
// it is above 0) + ".wav", loaded and given its distance settings; null
// without a system or when it does not load.
std::unique_ptr<SoundSample> LoadAmbientSample(const EmitterLoad& load, const char* stem, std::int32_t number,
                                               bool looping, std::int32_t flags, float range, float shape,
                                               float ambient);
