#include "ai/driver/slotaidriver.h"

#include "ai/driver/driverfield.h"
#include "ai/driver/driversession.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"

SlotAIDriver::SlotAIDriver(Slot& slot, DriverField& field) : car_(slot), race_(slot, field.database, &car_), field_(field) {
  driver_.SetVehicle(&car_, &field_);
  driver_.SetRace(&race_);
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
