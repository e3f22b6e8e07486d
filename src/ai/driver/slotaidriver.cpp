#include "ai/driver/slotaidriver.h"

#include <algorithm>
#include <cmath>

#include "ai/driver/driverfield.h"
#include "ai/driver/driversession.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"

SlotAIDriver::SlotAIDriver(Slot& slot, DriverField& field) : car_(slot), race_(slot, field.database, &car_), field_(field) {
  driver_.SetVehicle(&car_, &field_);
  driver_.SetRace(&race_);
}

namespace {

// The driver keeps the look-ahead speed bands as whole metres per second; a
// value from the file that is not a number or lies outside the int range
// still gives a usable band.
std::int32_t BandWord(float speed) {
  if (!std::isfinite(speed)) return 0;
  return static_cast<std::int32_t>(std::lround(std::clamp(speed, 0.0f, 1.0e6f)));
}

}  // namespace

void SlotAIDriver::SetDefinitionValues(const float* aimSpeeds, const float* slipReaction) {
  std::int32_t words[8];
  std::transform(aimSpeeds, aimSpeeds + 8, words, BandWord);
  driver_.SetDefinitionWords(words);
  driver_.SetThrottleScales(slipReaction);
}

bool SlotAIDriver::TrackPath() {
  field_.now = static_cast<float>(Linked<VidManService>().SessionClock());
  return driver_.TrackPath();
}

// Called when the session changes phase or the car changes hands: the
// reset reads the session as it is now, not as the last AI step left it.
void SlotAIDriver::ResetPathState(std::int32_t start) {
  Linked<DriverSession>().Fill(field_);
  field_.now = static_cast<float>(Linked<VidManService>().SessionClock());
  driver_.ResetPathState(start);
}

// Both read the player's AI settings and the talent entries, so the field is
// filled from the session first.
void SlotAIDriver::ResetForSession(bool reload) {
  Linked<DriverSession>().Fill(field_);
  driver_.ResetForSession(reload);
}

void SlotAIDriver::LoadPersonality(const char* driver) {
  Linked<DriverSession>().Fill(field_);
  driver_.LoadPersonality(driver != nullptr ? driver : "");
}
