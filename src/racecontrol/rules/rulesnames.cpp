/*
 * Looks up display names for failure reasons and penalty kinds, with a fixed text for values
 * outside the tables.
 */
#include "racecontrol/rules/rulesnames.h"

#include <array>

namespace {

// Reasons 3 and 7 both read "Clutch".
constexpr std::array<const char*, 10> kFailureNames = {"DNF",    "Engine",   "Gearbox", "Clutch",      "Suspension",
                                                      "Brakes", "Accident", "Clutch",  "Electronics", "Fuel"};
constexpr std::array<const char*, 4> kPenaltyNames = {"None", "Stop/Go", "Drive Thru", "Longest Line"};

}  // namespace

const char* FailureName(std::int32_t reason) {
  // An unknown reason reads "DNF", the same as reason 0.
  if (reason < 0 || reason >= static_cast<std::int32_t>(kFailureNames.size())) return kFailureNames[0];
  return kFailureNames[static_cast<std::size_t>(reason)];
}

const char* PenaltyName(std::int32_t kind) {
  // The table is shifted by one because "no penalty" is -1: kind -1 reads entry 0, "None", and
  // kind 2 reads entry 3, "Longest Line".
  if (kind < -1 || kind + 1 >= static_cast<std::int32_t>(kPenaltyNames.size())) return "Error";
  return kPenaltyNames[static_cast<std::size_t>(kind + 1)];
}
