/*
 * Answers career questions from the video manager's loaded scene file and from the driving times
 * in a car's slot.
 */
#include "scene/scenecareerlinks.h"

#include "foundation/base/link.h"
#include "scene/vidman.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

std::string SceneCareerLinks::LoadedSceneFile() { return vidMan_.LoadedSceneFile(); }

void SceneCareerLinks::DrivingAmounts(const SessionCar& car, float& player, float& computer) {
  // Both stay zero for a car without a slot.
  player = computer = 0.0f;
  const Slot* slot = Linked<DynMan>().GetSlot(car.slotId);
  if (slot == nullptr) return;
  player = slot->playerDrivenTime;
  computer = slot->otherDrivenTime;
}
