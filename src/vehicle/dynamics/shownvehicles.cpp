// Which cars are on screen: each active car is shown or hidden as its
// display flags want it; under the steward's solo flag only the viewed car
// stays.
#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "world/objects/objectsraceview.h"

namespace {

constexpr std::int32_t kRemote = 2;
constexpr std::int32_t kReplayed = 3;

}  // namespace

void DynMan::RefreshShownVehicles() {
  const ObjectsRaceView& view = Linked<ObjectsRaceView>();
  for (std::int32_t n = 0; n < activeCount; ++n) {
    Slot& slot = *activeList_[static_cast<std::size_t>(n)];
    const std::int32_t kind = slot.ControlKind();
    bool wanted = (kind != kRemote && kind != kReplayed) || slot.displayFlag;
    wanted = wanted && slot.carDisplayFlag;
    if (view.SoloFlag() && slot.Id() != view.ViewedSlotId()) wanted = false;
    if (wanted != slot.shown) slot.SetShown(wanted);
  }
}
