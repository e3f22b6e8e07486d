#pragma once
// The learned-line file of one vehicle folder and track: its name, the
// writer (from the database's main-path values) and the reader (into a
// driver's two arrays).
//
// Layout, one key per line after the engine header line:
//   size=<waypoint count>
//   lat=(<index>,<learned1>,<learned2>)   one per waypoint, in index order
//   <an empty line>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class AIDatabase;

// What a driver keeps of the file: two arrays indexed by waypoint, `count`
// entries each; count -1 and null arrays when nothing was read.
struct LearnedLine {
  std::unique_ptr<float[]> lateral;
  std::unique_ptr<float[]> lateral2;
  std::int32_t count = -1;
};

// Vehicle file paths this long or longer have no learned-line file.
inline constexpr std::size_t kLearnedLinePathLimit = 512;

// The file's name relative to wherever it is kept: the vehicle file's folder
// (up to and including its last backslash or slash), the scene's file name
// and ".ini". None for a vehicle path that is too long or has no scene.
std::optional<std::string> LearnedLineFileName(std::string_view vehicleFile, std::string_view sceneName);

// Writes every waypoint's learned values to `path` through a temporary file
// renamed into place; the folder is made when missing. False when nothing
// was written (the old file, if any, stays).
bool WriteLearnedLineFile(const std::string& path, const AIDatabase& database);

// Reads `path` into out (emptied first). The file must belong to a track of
// `waypointCount` waypoints: another "size" is refused with a trace line and
// leaves no arrays, so every "lat" line is ignored; so are "lat" lines
// before the "size" line and indexes outside the arrays. A file that leaves
// a waypoint without a usable line (cut short, or a number beyond a float)
// is refused as a whole, with a trace line naming it. False when the file
// does not open.
bool ReadLearnedLineFile(const std::string& path, std::int32_t waypointCount, LearnedLine& out);
