/*
 * Names, writes and reads the text file that holds the learned values of one vehicle folder and
 * scene. The writer takes them from the database's waypoints. The reader hands each content line
 * to ReadLine, which makes the arrays at a "size" line and fills them from the "lat" lines that
 * follow. ReadState marks the waypoints filled, so a caller gets either a complete line or an
 * empty one.
 */
#include "ai/learning/learnedlinefile.h"

#include <cmath>
#include <vector>

#include "ai/aidatabase.h"
#include "ai/waypoint.h"
#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "platform/paths.h"

namespace {

// Keeps the trailing separator, so a file name can be appended directly; a path without one has an
// empty folder part.
std::string_view FolderPart(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut + 1);
}

std::string_view FileNamePart(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Which waypoints had their line. The line reader drops a "lat" line whose
// numbers no float holds, so such a waypoint counts as missing.
struct ReadState {
  std::vector<bool> seen;
};

void Forget(LearnedLine& out) {
  out.lateral.reset();
  out.lateral2.reset();
  out.count = -1;
}

void ReadLine(ConfigLine& line, std::int32_t waypointCount, const std::string& path, LearnedLine& out,
              ReadState& state) {
  std::int32_t size = 0;
  if (line.GetInts("size", &size)) {
    // A further "size" line starts over, dropping the values and marks gathered so far.
    Forget(out);
    state.seen.clear();
    // Compared before the arrays are made, so a wrong number in the file does not decide how much
    // is allocated.
    if (size != waypointCount) {
      trace.Line(__FILE__, __LINE__, "Learned line \"%s\": size %d refused (the track has %d waypoints)",
                 path.c_str(), size, waypointCount);
      return;
    }
    out.count = size;
    // make_unique zeroes the array, so a waypoint without a line would look like a learned 0; the
    // marks in `seen` tell the two apart.
    out.lateral = std::make_unique<float[]>(static_cast<std::size_t>(size));
    out.lateral2 = std::make_unique<float[]>(static_cast<std::size_t>(size));
    state.seen.assign(static_cast<std::size_t>(size), false);
    return;
  }
  float index = 0.0f, a = 0.0f, b = 0.0f;
  if (!line.GetFloats("lat", &index, &a, &b) || out.lateral == nullptr) return;
  const double i = std::trunc(static_cast<double>(index));
  // Tested before the cast, which is undefined for values out of range, and phrased so that a NaN
  // fails too. An index of 3.9 was cut to 3 above.
  if (!(i >= 0.0 && i < static_cast<double>(out.count))) return;
  const auto at = static_cast<std::size_t>(i);
  // When an index comes twice, the later line wins.
  out.lateral[at] = a;
  out.lateral2[at] = b;
  state.seen[at] = true;
}

}  // namespace

std::optional<std::string> LearnedLineFileName(std::string_view vehicleFile, std::string_view sceneName) {
  if (vehicleFile.size() >= kLearnedLinePathLimit) return std::nullopt;
  const std::string_view scene = FileNamePart(sceneName);
  if (scene.empty()) return std::nullopt;
  // The scene's extension stays: vehicle "cars/red/a.x" and scene "maps/oval.y" give
  // "cars/red/oval.y.ini".
  std::string name(FolderPart(vehicleFile));
  name.append(scene).append(".ini");
  return name;
}

bool WriteLearnedLineFile(const std::string& path, const AIDatabase& database) {
  const std::string_view folder = FolderPart(path);
  if (!folder.empty() && !platform::CreateFolders(folder)) return false;
  FileStream file;
  if (!file.OpenWriteReplacing(path, 0, 1, true, false)) return false;
  bool ok = file.Printf("size=%d\n", database.waypointCount);
  // Bounded by the vector's size as well as waypointCount, so the index stays inside the vector;
  // `ok` ends the loop at the first failed write.
  for (std::int32_t n = 0; ok && n < database.waypointCount && n < static_cast<std::int32_t>(database.waypoints.size());
       ++n) {
    const Waypoint& w = database.waypoints[static_cast<std::size_t>(n)];
    ok = file.Printf("lat=(%d,%.3f,%.3f)\n", n, static_cast<double>(w.learned1), static_cast<double>(w.learned2));
  }
  ok = ok && file.Printf("\n") && file.Flush();
  // Close puts the file in place only when every write succeeded.
  return file.Close() && ok;
}

// True means only that the file opened. Callers must look at the arrays or the count to learn
// whether it was accepted.
bool ReadLearnedLineFile(const std::string& path, std::int32_t waypointCount, LearnedLine& out) {
  out = LearnedLine{};
  TextReader reader;
  if (path.empty() || !reader.Open(path, 0, false)) return false;
  ConfigLine line;
  ReadState state;
  while (reader.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
    if (line.Normalise() != ConfigLine::kContent) continue;
    ReadLine(line, waypointCount, path, out, state);
  }
  reader.Close();
  // No accepted "size" line, so there are no marks to check and `out` is already empty.
  if (out.lateral == nullptr) return true;
  std::int32_t missing = 0;
  for (const bool seen : state.seen) missing += seen ? 0 : 1;
  if (missing > 0) {
    trace.Line(__FILE__, __LINE__,
               "Learned line \"%s\": cut short, %d of %d waypoints have no usable values; not used", path.c_str(),
               missing, out.count);
    // The arrays go as a whole, since their gaps would otherwise be driven as zeros.
    Forget(out);
    return true;
  }
  trace.Line(__FILE__, __LINE__, "Learned line \"%s\" read (%d waypoints)", path.c_str(), out.count);
  return true;
}
