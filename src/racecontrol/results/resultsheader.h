#pragma once
// ResultsHeader: the event and its settings as the results file's header
// shows them; gathered by the Steward when the file is begun.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

struct ResultsHeader {
  std::int32_t settingsType = 0;
  // Only in a network session that describes itself.
  std::optional<std::string> serverName;
  std::string playerFile;
  std::int64_t dateTime = 0;  // calendar seconds of the session's start
  std::tm localTime{};        // the same instant in local time
  std::string mod;
  std::string season;
  std::string venue;
  std::string course;
  std::string event;
  float trackLength = 0.0f;
  std::int32_t upload = 0;
  std::int32_t download = 0;
  std::int32_t connectionType = 0;
  // Set on a hosting machine only.
  std::optional<std::string> motd;
  std::int32_t raceLaps = 0;
  std::int32_t raceTime = 0;
  std::int32_t failureRate = 0;
  std::int32_t damage = 0;
  std::int32_t fuel = 0;
  std::int32_t tireWear = 0;
  std::string allowedVehicles;
  std::int32_t parcFerme = 0;
  std::int32_t fixedSetups = 0;
  std::int32_t freeSettings = 0;
  std::int32_t fixedUpgrades = 0;
};
