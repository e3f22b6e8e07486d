/*
 * Plays one scene instance as a repeating flight, with a sound and a material that go along with
 * it. Create gathers the sound, the animation and the material, each of which may be absent, and
 * Update turns a given time into a pose, a sound position and the material override. Release
 * empties the handles, so that Create can be called again.
 */
#include "racecontrol/helicopter/helicopter.h"

#include <cmath>
#include <string>

#include "app/services/audio.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "profile/playerfile/playerfileitems.h"

namespace {

constexpr std::size_t kMaxPathLength = 255;
constexpr std::int32_t kSoundPriority = 2;

}  // namespace

Helicopter::Attenuation Helicopter::AttenuationFor(float range, float ambient, float shape) {
  // A range of 0 or less would break the division, so it counts as 1. Range 50 and ambient 10 give
  // 0.02 and an offset of 1 - 10 * 0.02 = 0.8.
  const float inverseRange = range > 0.0f ? 1.0f / range : 1.0f;
  return {inverseRange, 1.0f - ambient * inverseRange, shape};
}

void Helicopter::Create(SceneInstance* newInstance) {
  instance = newInstance;
  CreateSound();
  FindAnimation();
  material = Linked<SceneEngineService>().FindMaterial(Linked<SceneEngineService>().GlobalMaterialLibrary(),
                                                       kMaterialName);
  // The override starts on; the first Update clears it, as its time differs from kNoTime.
  SetOverride(true);
}

void Helicopter::CreateSound() {
  SoundService& soundService = Linked<SoundService>();
  std::string path = std::string(soundService.SoundFolder()) + kSoundFile;
  if (path.size() > kMaxPathLength) path.resize(kMaxPathLength);
  sound = soundService.CreateInstance(path.c_str(), true, 0);
  if (sound == 0) return;
  const PlayerFileItems& options = Linked<PlayerFileItems>();
  const Attenuation attenuation = AttenuationFor(options.helicopterRange.value, options.helicopterAmbient.value,
                                                 options.helicopterShape.value);
  soundService.SetAttenuation(sound, attenuation.inverseRange, attenuation.offset, attenuation.shape);
}

void Helicopter::FindAnimation() {
  SceneEngineService& scene = Linked<SceneEngineService>();
  if (instance == nullptr || scene.ChildCount(instance) < 1) return;
  SceneInstance* child = scene.Child(instance, 0);
  if (child == nullptr) return;
  animation = scene.FirstKeyframeAnimation(child);
  if (animation == nullptr) return;
  // Without keys loopLength stays 0, which makes Update leave the pose alone.
  if (scene.AnimationHasKeys(animation)) loopLength = scene.AnimationDuration(animation);
  scene.StartAnimation(animation);
}

void Helicopter::SetOverride(bool on) {
  if (material == nullptr || instance == nullptr) return;
  Linked<SceneEngineService>().SetMaterialStageOverride(instance, material, on, 0);
}

// Needs the loop length found by Create; before that the offset becomes 0.
void Helicopter::Restart() { timeOffset = randomSource.NextUnit() * loopLength; }

void Helicopter::Update(float time) {
  SceneEngineService& scene = Linked<SceneEngineService>();
  // A positive loopLength also implies that animation is set. Offset 12, time 95 and loop 40 give
  // 107 mod 40 = 27.
  if (loopLength > 0.0f && instance != nullptr && scene.ChildCount(instance) > 0)
    scene.SetAnimationTime(animation, std::fmod(timeOffset + time, loopLength));
  if (instance != nullptr) scene.FirstMeshPosition(instance, soundPosition);
  if (sound != 0) {
    const float still[3] = {0.0f, 0.0f, 0.0f};
    Linked<SoundService>().PlayInstance(sound, kSoundPriority, soundPosition, still,
                                        Linked<PlayerFileItems>().soundFXVolume.value, 1.0f);
  }
  // The exact comparison is meant: the same time twice running means that time stands still.
  SetOverride(time == lastTime);
  lastTime = time;
}

void Helicopter::Release() {
  instance = nullptr;
  if (sound != 0) Linked<SoundService>().DestroySample(sound);
  sound = 0;
  loopLength = 0.0f;
  animation = nullptr;
  material = nullptr;
  lastTime = kNoTime;
}
