#pragma once
// The name of a vehicle's telemetry channel-list file: the vehicle file's
// name without folder and extension, ".", the season race's name, ".spt".
// Both parts come from content; the caller keeps the result inside the log
// folder with JoinFileNameInside.
#include <string>
#include <string_view>

std::string TelemetrySpecName(std::string_view vehicleFile, std::string_view raceName);
// The current season race's name ("" when none).
std::string CurrentSeasonRaceName();
