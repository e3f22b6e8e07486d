#include "vehiclegfx/carpresentation.h"

#include "foundation/base/link.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/genexpansion.h"

std::string CarPresentation::ExpandGraphicsDescription(Slot& slot) {
  const VehicleEntry* vehicle = vehicleList.Entry(slot.entry.vehicleIndex);
  if (vehicle == nullptr) return {};
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  const GenDetail detail{slot.ControlKind(), settings.playerDetail.value, settings.opponentDetail.value};
  std::string text;
  ExpandVehicleGenFile(text, *vehicle, slot.Id(), nullptr, &slot.entry.upgrades, detail);
  return text;
}
