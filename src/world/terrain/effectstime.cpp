/*
 * Takes a snapshot of the time that effects run on, from one of two services.
 */
#include "world/terrain/effectstime.h"

#include "app/services/camera.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"

EffectsTime CurrentEffectsTime() {
  const ReplayService& replay = Linked<ReplayService>();
  EffectsTime time;
  // A replay in any state but playing counts as not replaying, and forward then keeps its default
  // of true.
  time.replaying = replay.GetState() == ReplayService::kPlaying;
  if (time.replaying) {
    time.now = replay.GetTime();
    time.frameTime = static_cast<float>(replay.GetTimeStep());
    time.forward = replay.IsPlayingForward();
  } else {
    const VidManService& vidMan = Linked<VidManService>();
    time.now = vidMan.SessionClock();
    time.frameTime = static_cast<float>(vidMan.FrameTime());
  }
  return time;
}
