// The car presentation's damage and part answers: dents, repairs, part states
// reach the slot's graphics. Impacts arrive from the car's own collisions,
// from peers and from replays; values that are no numbers are refused.
#include <cmath>

#include "foundation/base/trace.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/carpresentation.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

// One NaN or infinite component is enough to refuse the whole vector.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One bit for each part event, from bit 0 up: 4 events would give 15, binary 1111. The event count
// must stay below 32 for the shift to be defined.
constexpr std::uint32_t kPartStateMask = (1u << VehicleGraphics::kPartEvents) - 1u;

}  // namespace

void CarPresentation::ApplyImpact(Slot& slot, double time, const Vector3& point, const Vector3& deformation) {
  VehicleGraphics* graphics = Loaded(slot);
  if (graphics == nullptr) return;
  // Tested before the graphics are touched, so a refused impact leaves the existing dents as they
  // were.
  if (!std::isfinite(time) || !Finite(point) || !Finite(deformation)) {
    TRACE(1, "Slot %d: an impact with values that are no numbers is ignored", slot.Id());
    return;
  }
  graphics->ApplyImpact(static_cast<float>(time), point, deformation);
}

void CarPresentation::RepairDamage(Slot& slot, double time, bool full) {
  VehicleGraphics* graphics = Loaded(slot);
  if (graphics == nullptr) return;
  if (!std::isfinite(time)) {
    TRACE(1, "Slot %d: a repair at a time that is no number is ignored", slot.Id());
    return;
  }
  if (full) {
    graphics->FullRepair(static_cast<float>(time));
  } else {
    graphics->PartialRepair(static_cast<float>(time));
  }
}

// Reports through Described, so a placeholder gives 0 just like a slot without graphics, whereas
// ApplyPartStates below accepts a placeholder as well.
std::uint32_t CarPresentation::PartStates(const Slot& slot) {
  const VehicleGraphics* graphics = Described(slot);
  return graphics != nullptr ? graphics->PartStateBits() : 0u;
}

void CarPresentation::ApplyPartStates(Slot& slot, std::uint32_t states) {
  VehicleGraphics* graphics = Loaded(slot);
  if (graphics == nullptr) return;
  // Bits beyond the known events are dropped, and the rest stored first because ApplyPartStates
  // takes no argument.
  graphics->storedPartStates = states & kPartStateMask;
  graphics->ApplyPartStates();
}

PartRecord CarPresentation::GetPartRecord(const Slot& slot) {
  VehicleGraphics* graphics = Loaded(slot);
  return graphics != nullptr ? graphics->PackState() : PartRecord{};
}
