/*
 * Carries a light's state to two places, the Steward's lights message and the scene instances,
 * with the replay service deciding which of them a new state reaches. SetState takes new states,
 * and ShowLive brings the instances back to the reported one after a replay has changed them.
 */
#include "racecontrol/lights/stewardlight.h"

#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "racecontrol/steward.h"

namespace {

SceneInstance* AttachInstance(const char* name, const char* what) {
  SceneEngineService& scene = Linked<SceneEngineService>();
  SceneInstance* instance = scene.FindTrackInstance(name);
  if (instance == nullptr) {
    TRACE(1, "Could not find %s \"%s\"", what, name);
    return nullptr;
  }
  scene.ResetTextureFrames(instance);
  return instance;
}

}  // namespace

bool StewardLight::Attach(const char* lightName, const char* glowName) {
  light = AttachInstance(lightName, "light");
  glow = AttachInstance(glowName, "glow");
  sentState = 0;
  shownState = 0;
  return light != nullptr;
}

void StewardLight::SetState(std::int32_t state) {
  const ReplayService& replay = Linked<ReplayService>();
  if (replay.GetState() != ReplayService::kPlaying) {
    if (state != sentState) {
      // Stored before sending, because the Steward fills the message from sentState.
      sentState = state;
      owner_.SendLightsMessage();
    }
    if (replay.IsViewing()) return;
  }
  if (state == shownState) return;
  shownState = state;
  Show(light, state);
  Show(glow, state);
}

void StewardLight::ShowLive() {
  if (shownState == sentState) return;
  shownState = sentState;
  Show(light, sentState);
  Show(glow, sentState);
}

void StewardLight::Show(SceneInstance* instance, std::int32_t state) {
  if (instance == nullptr) return;
  SceneEngineService& scene = Linked<SceneEngineService>();
  // State 0 switches the stage override on; another state switches it off and picks its frame.
  scene.SetStageOverride(instance, state == 0);
  scene.SetTextureFrameOffset(instance, state);
}
