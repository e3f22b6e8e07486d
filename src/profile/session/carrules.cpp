/*
 * Stores lap times in a vector that grows on demand, and retires a car only while it is running.
 */
#include "profile/session/carrules.h"

void CarRules::SetLapTime(std::int32_t lap, float time) {
  if (lap < 0 || lap >= kMaxLapRecords) return;
  const auto index = static_cast<std::size_t>(lap);
  // Setting lap 4 first makes five entries; laps 0 to 3 read -1.
  if (lapTimes_.size() <= index) lapTimes_.resize(index + 1, -1.0f);
  lapTimes_[index] = time;
}

float CarRules::GetLapTime(std::int32_t lap) const {
  if (lap < 0 || lap >= LapCapacity()) return -1.0f;
  return lapTimes_[static_cast<std::size_t>(lap)];
}

bool CarRules::Retire(std::int32_t reason) {
  if (finishStatus != 0) return false;
  finishStatus = 2;
  NoteRetirementReason(reason);
  return true;
}
