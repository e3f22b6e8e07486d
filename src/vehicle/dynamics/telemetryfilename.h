#pragma once
// Names a car's telemetry channel list as "<vehicle>.<race>.spt": the
// vehicle file's bare name (no folder, no extension) and the season race.
// Both parts come from content; the caller keeps the result inside the log
// folder with JoinFileNameInside.
#include <string>
#include <string_view>

std::string TelemetrySpecName(std::string_view vehicleFile, std::string_view raceName);
// The current season race's name ("" when none).
std::string CurrentSeasonRaceName();
