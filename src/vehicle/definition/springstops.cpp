/*
 * Reads the values of one spring by walking a table that pairs each key with the member it fills.
 * The prefix is put before every key, so one table serves wheels and third springs: "Front3rd"
 * with "BumpTravel" looks up "Front3rdBumpTravel".
 */
#include "vehicle/definition/springstops.h"

#include <span>
#include <string>

#include "vehicle/definition/keyvalues.h"

void SpringStops::Read(ConfigLine& line, const char* prefix) {
  struct Entry {
    const char* key;
    double SpringStops::*field;
  };
  static constexpr Entry kEntries[] = {
      {"BumpTravel", &SpringStops::BumpTravel},
      {"ReboundTravel", &SpringStops::ReboundTravel},
      {"BumpStopSpring", &SpringStops::BumpStopSpring},
      {"BumpStopRisingSpring", &SpringStops::BumpStopRisingSpring},
      {"BumpStopDamper", &SpringStops::BumpStopDamper},
      {"BumpStopRisingDamper", &SpringStops::BumpStopRisingDamper},
      {"BumpStage2", &SpringStops::BumpStage2},
      {"ReboundStage2", &SpringStops::ReboundStage2},
  };
  for (const Entry& entry : kEntries) {
    const std::string key = std::string(prefix) + entry.key;
    // The member pointer picks the field in this object, and the span of length 1 confines the
    // read to that one double.
    ReadModifiedDoubles(line, key.c_str(), std::span<double>(&(this->*entry.field), 1));
  }
}
