// The driver's choice of tyres for a stop.
#include "ai/aidriver.h"
#include "ai/aiworld.h"
#include "ai/driver/drivercar.h"
#include "foundation/base/link.h"
#include "vehicle/tyres/tirecompoundkind.h"

namespace {

// From this mean wetness on the driver fits wet tyres.
constexpr float kWetTyreWetness = 0.25f;

}  // namespace

std::int32_t AIDriver::ChooseTyreCompound() const {
  if (vehicle == nullptr) return 0;
  float first = 0.0f;
  float second = 0.0f;
  Linked<AIWorld>().TrackWetness(first, second);
  const std::int32_t wanted = (first + second) * 0.5f >= kWetTyreWetness ? kCompoundWet : dryCompoundKind;
  for (std::int32_t index = vehicle->TyreCompoundCount() - 1; index > 0; --index) {
    if (TireCompoundKind(vehicle->TyreCompoundName(index)) == wanted) return index;
  }
  return 0;
}
