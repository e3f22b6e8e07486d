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

// The tick has set the field's clock to its step's time.
bool SlotAIDriver::TrackPath() { return driver_.TrackPath(); }

// The resets below come at a phase change, a new session, a change of hands
// or of driver: they read the session (its phase, the player's AI settings,
// the talent entries) as it is now, not as the last AI step left it.
void SlotAIDriver::ReadSession() {
  Linked<DriverSession>().Fill(field_);
  field_.now = static_cast<float>(Linked<VidManService>().SessionClock());
}

void SlotAIDriver::ResetPathState(std::int32_t start) {
  ReadSession();
  driver_.ResetPathState(start);
}

void SlotAIDriver::ResetForSession(bool reload) {
  ReadSession();
  driver_.ResetForSession(reload);
}

void SlotAIDriver::LoadPersonality(const char* driver) {
  ReadSession();
  driver_.LoadPersonality(driver != nullptr ? driver : "");
}
