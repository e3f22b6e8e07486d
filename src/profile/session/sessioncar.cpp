#include "profile/session/sessioncar.h"

#include "foundation/messages/vehiclemessage.h"

namespace {

constexpr int kSessionClass = 3;
constexpr int kRetireType = 16;

}  // namespace

const std::string& SessionCar::CurrentDriverName() const {
  static const std::string none;
  if (currentDriver < 0 || currentDriver >= static_cast<std::int32_t>(kDriverCount)) return none;
  return driverNames[static_cast<std::size_t>(currentDriver)];
}

void SessionCar::SetLapTime(std::int32_t lap, float time) {
  if (lap < 0 || lap >= kMaxLapRecords) return;
  const auto index = static_cast<std::size_t>(lap);
  if (lapTimes.size() <= index) lapTimes.resize(index + 1, -1.0f);
  lapTimes[index] = time;
}

float SessionCar::LapTime(std::int32_t lap) const {
  if (lap < 0 || static_cast<std::size_t>(lap) >= lapTimes.size()) return -1.0f;
  return lapTimes[static_cast<std::size_t>(lap)];
}

void SessionCar::HandleRetireMessage(const VehicleMessage& message) {
  if (message.Class() != kSessionClass || message.Type() != kRetireType) return;
  finishStatus = kRetired;
  retireReason = message.Length() > 0 ? message.ReadU8(0) : 0;
  retireTime = message.time;
}

void SessionCar::Finish() {
  if (finishStatus != kDisqualified) finishStatus = kFinished;
}
