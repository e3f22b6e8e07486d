#include "app/services/racecontrol.h"

#include "app/services/scene.h"
#include "foundation/base/link.h"

int StewardService::Setup() {
  SceneEngineService& engine = Linked<SceneEngineService>();
  engine.AddActorName("VEHICLE");
  engine.AddResponseName("TIMING");
  engine.AddResponseName("PITSTOP");
  return Entered("Setup");
}
