#pragma once
// ResultsEntry: what one driver block of the results file shows, taken from
// a car of the field (or a driver who left) when the session's results are
// written. Plain values, so the file's layout is testable on its own.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vehicle/slots/laprecord.h"

struct ResultsEntry {
  std::string name;  // the current driver
  bool departed = false;  // left before the results were written
  // The vehicle list knows the car: the vehicle lines are written.
  bool vehicleKnown = false;
  std::string vehicleFile;
  std::array<std::uint8_t, 8> upgradeCode{};
  std::string vehicleName;
  std::string carType;
  std::string carClass;
  std::string carNumber;
  std::string teamName;
  bool isPlayer = false;
  bool eligible = true;
  std::int32_t driverChanges = 0;
  std::int32_t gridPosition = 0;
  std::int32_t place = 0;
  std::int32_t classGridPosition = 1;
  std::int32_t classPosition = 1;
  float points = 0.0f;
  float classPoints = 0.0f;
  // The lap array as far as the rules record keeps it.
  std::vector<LapRecord> laps;
  std::int32_t lapsCompleted = 0;
  float bestLap = -1.0f;
  float totalTime = 0.0f;
  std::int32_t pitStops = 0;
  std::int32_t finishStatus = 0;
  std::int32_t dnfReason = 0;
  float penaltyMass = 0.0f;
  // The car's drivers by the index each lap record names.
  std::vector<std::string> driverNames;
};
