/*
 * Builds a channel-list name from a vehicle path and a race name, and looks up the current race's
 * name.
 */
#include "vehicle/dynamics/telemetryfilename.h"

#include "foundation/datatree/datanode.h"
#include "profile/content/seasonraces.h"

std::string TelemetrySpecName(std::string_view vehicleFile, std::string_view raceName) {
  const std::size_t slash = vehicleFile.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? vehicleFile : vehicleFile.substr(slash + 1);
  // Searched after the folder is cut, so a dot in a folder name is not taken for the extension;
  // "a.b.veh" keeps "a.b".
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  std::string result(name);
  result += '.';
  result += raceName;
  result += ".spt";
  return result;
}

std::string CurrentSeasonRaceName() {
  const DataNode* race = FindSeasonRace(nullptr);
  return race != nullptr ? std::string(race->Name()) : std::string();
}
