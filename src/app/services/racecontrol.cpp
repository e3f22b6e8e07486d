/*
 * Passes the trigger responses to the scene engine by value, so a callback assigned afterwards
 * reaches it only when Setup runs again.
 */
#include "app/services/racecontrol.h"

#include "app/services/scene.h"
#include "foundation/base/link.h"

int StewardService::Setup() {
  SceneEngineService& engine = Linked<SceneEngineService>();
  engine.AddActorName("VEHICLE");
  engine.SetResponseCallback("TIMING", timingTrigger.callback, timingTrigger.context);
  engine.SetResponseCallback("PITSTOP", pitStopTrigger.callback, pitStopTrigger.context);
  return Entered("Setup");
}
