/*
 * Times the wake-ups of track emitters and loads wave files for the kinds that play samples.
 */
#include "audio/module/trackemitter.h"

#include <cstdio>

#include "audio/layer/namedvalue.h"
#include "audio/layer/soundsystem.h"
#include "audio/module/soundrandom.h"

TrackEmitter::TrackEmitter(float x) : interval(x > 0.0f ? x : 1.0f), countdown(interval + 1.5f * SoundUnit()) {}

bool TrackEmitter::Due(float frameTime) {
  countdown -= frameTime;
  if (countdown > 0.0f) return false;
  // The overshoot is dropped, so one long frame gives a single wake-up, not several.
  countdown = interval;
  return true;
}

std::unique_ptr<SoundSample> LoadAmbientSample(const EmitterLoad& load, const char* stem, std::int32_t number,
                                               bool looping, std::int32_t flags, float range, float shape,
                                               float ambient) {
  if (load.system == nullptr) return nullptr;
  char name[512];
  if (number > 0) {
    std::snprintf(name, sizeof name, "%s%s%s%d%s", load.soundFolder.c_str(), "Ambient\\", stem, number, ".wav");
  } else {
    // Without a number the stem is used as it stands and must bring its own extension.
    std::snprintf(name, sizeof name, "%s%s%s", load.soundFolder.c_str(), "Ambient\\", stem);
  }
  NamedValue descriptor;
  descriptor.name = name;
  std::unique_ptr<SoundSample> sample(load.system->CreateSample(&descriptor, looping ? 1 : 0, flags));
  // On a failed load the unique_ptr frees the sample, so callers get either a loaded sample or
  // null.
  if (sample == nullptr || sample->Load() != 0) return nullptr;
  sample->SetDistanceModel(range, shape, ambient);
  return sample;
}
