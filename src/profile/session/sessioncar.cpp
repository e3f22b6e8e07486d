/*
 * Ties a car's rules fields to one CarRules record and sends copies, retirements and finishes
 * through it. References cannot be rebound, so assignment copies the record's contents and leaves
 * rules_ alone; each car goes on viewing the record it was built with.
 */
#include "profile/session/sessioncar.h"

#include "foundation/messages/vehiclemessage.h"

namespace {

constexpr int kSessionClass = 3;
constexpr int kRetireType = 16;

}  // namespace

SessionCar::SessionCar(CarRules& rules)
    : rules_(&rules),
      place(rules.place),
      startPosition(rules.gridPosition),
      qualifyingTimes(rules.qualifyingTimes),
      completedLaps(rules.lapsCompleted),
      bestLap(rules.bestLap),
      lastLapEnd(rules.lapStartTime),
      lapEndRelative(rules.totalTime),
      finishStatus(rules.finishStatus),
      retireReason(rules.dnfReason),
      scored(rules.eligible) {}

SessionCar& SessionCar::operator=(const SessionCar& other) {
  SessionCarValues::operator=(other);
  *rules_ = *other.rules_;
  return *this;
}

const std::string& SessionCar::CurrentDriverName() const {
  static const std::string none;
  if (currentDriver < 0 || currentDriver >= static_cast<std::int32_t>(kDriverCount)) return none;
  return driverNames[static_cast<std::size_t>(currentDriver)];
}

void SessionCar::HandleRetireMessage(const VehicleMessage& message) {
  if (message.Class() != kSessionClass || message.Type() != kRetireType) return;
  // A message without data retires with reason 0. The time is noted only if Retire returns true,
  // so a refused message leaves retireTime alone.
  if (rules_->Retire(message.Length() > 0 ? message.ReadU8(0) : 0)) retireTime = message.time;
}

void SessionCar::Finish() { rules_->SetFinished(); }
