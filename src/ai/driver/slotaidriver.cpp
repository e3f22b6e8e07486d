#include "ai/driver/slotaidriver.h"

#include "ai/driver/driverfield.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"

SlotAIDriver::SlotAIDriver(Slot& slot, DriverField& field) : car_(slot), race_(slot), field_(field) {
  driver_.SetVehicle(&car_, &field_);
  driver_.SetRace(&race_);
}

bool SlotAIDriver::TrackPath() {
  field_.now = static_cast<float>(Linked<VidManService>().SessionClock());
  return driver_.TrackPath();
}
