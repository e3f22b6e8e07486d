// Reading the track's waypoint file into the AI database: the [Features]
// counts, the location sections, the track-wide keys (two chains, the first
// key found ending its chain) and the waypoint records, each closed by its
// "wp_ptrs" line.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>

#include "ai/aidatabase.h"
#include "ai/aiworld.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "vehicle/definition/keyvalues.h"

namespace {

enum class Section { kNone, kFeatures, kGrid, kAltGrid, kTeleport, kAux, kPits };

struct SectionName {
  const char* text;
  Section section;
};

// Matched with case, anywhere in the raw line.
constexpr SectionName kSectionNames[] = {
    {"[Features]", Section::kFeatures}, {"[GRID]", Section::kGrid}, {"[ALTGRID]", Section::kAltGrid},
    {"[TELEPORT]", Section::kTeleport}, {"[AUX]", Section::kAux},   {"[PITS]", Section::kPits},
};

// Places of the grid, alternate grid and teleport sections, whatever the
// table size.
constexpr std::int32_t kGridSectionPlaces = 104;
// Pit locations the [PITS] section sets.
constexpr std::int32_t kPitSectionSpots = 52;

// The largest value a waypoint record may hold: coordinates, laterals,
// widths, distances and speeds lie within 1000 km (or km/s) on any track,
// and the lateral and up directions are unit vectors (rounding allowed).
constexpr float kMostWaypointValue = 1.0e6f;
constexpr float kMostDirectionValue = 2.0f;

constexpr const char* kWaypointKeys[] = {
    "wp_branchID", "wp_path",   "wp_cheat",  "wp_wpse",  "wp_pos",        "wp_galpha",       "wp_groove_lat",
    "wp_test_speed", "wp_score", "wp_perp",  "wp_normal", "wp_width",     "wp_dwidth",       "wp_lockedLats",
    "wp_multipathlat", "wp_pitlane", "wp_ptrs",
};

bool ReadInt(ConfigLine& line, const char* key, std::int32_t& out) {
  return ReadInts(line, key, std::span<std::int32_t>(&out, 1));
}

bool ReadFloat(ConfigLine& line, const char* key, float& out) {
  return ReadFloats(line, key, std::span<float>(&out, 1));
}

bool ReadVector(ConfigLine& line, const char* key, Vector3& out) {
  std::array<float, 3> v{};
  if (!ReadFloats(line, key, v)) return false;
  out = Vector3{v[0], v[1], v[2]};
  return true;
}

// A count of the file: a negative one is refused, one above `most` is cut
// to it, each with a trace line. False when the key is absent or refused.
bool ReadCount(ConfigLine& line, const char* key, std::int32_t least, std::int32_t most, std::int32_t& out) {
  std::int32_t value = 0;
  if (!ReadInt(line, key, value)) return false;
  if (value < least) {
    TRACE(1, "Waypoint file: %s=%d refused (at least %d)", key, value, least);
    return false;
  }
  if (value > most) {
    TRACE(1, "Waypoint file: %s=%d cut to %d", key, value, most);
    value = most;
  }
  out = value;
  return true;
}

class WaypointFileReader {
 public:
  WaypointFileReader(AIDatabase& db, const std::string& path) : db_(db), world_(Linked<AIWorld>()), path_(path) {}

  // False when the file holds more waypoint records than it declares, or a
  // waypoint value no track can have (then `refusal` says which).
  bool ReadAll() {
    while (ReadRawLine()) {
      if (const Section section = SectionOf(line_.line); section != Section::kNone) {
        if (!ReadSectionBody(section)) return true;  // the file ended in it
        continue;  // the line that ended the body is empty
      }
      if (line_.Normalise() != ConfigLine::kContent) continue;
      ReadChain1();
      ReadChain2();
      if (!ReadWaypointKeys()) return false;
    }
    return true;
  }

  TextReader reader;
  bool aiSpecRead = false;
  std::int32_t closed = 0;
  std::string refusal;

 private:
  bool ReadRawLine() {
    if (reader.ReadLine(line_.line, ConfigLine::kSize) == nullptr) return false;
    ++lineNumber_;
    return true;
  }

  static Section SectionOf(const char* raw) {
    for (const SectionName& name : kSectionNames) {
      if (std::strstr(raw, name.text) != nullptr) return name.section;
    }
    return Section::kNone;
  }

  // Reads the body up to its first empty line; false at the end of the file.
  bool ReadSectionBody(Section section) {
    std::int32_t current = -1;
    bool more = false;
    while (ReadRawLine()) {
      const int kind = line_.Normalise();
      if (kind == ConfigLine::kEmpty) {
        more = true;
        break;
      }
      if (kind == ConfigLine::kComment) continue;
      ReadSectionKeys(section, current);
    }
    if (section == Section::kFeatures) db_.AllocateLocationTables();
    return more;
  }

  void ReadSectionKeys(Section section, std::int32_t& current) {
    switch (section) {
      case Section::kFeatures:
        ReadFeatures();
        break;
      case Section::kGrid:
        ReadPlace("GridIndex", db_.gridTable, kGridSectionPlaces, current);
        break;
      case Section::kAltGrid:
        ReadPlace("GridIndex", db_.altGridTable, kGridSectionPlaces, current);
        break;
      case Section::kTeleport:
        ReadPlace("GridIndex", db_.teleportTable, kGridSectionPlaces, current);
        break;
      case Section::kAux:
        ReadPlace("LocationIndex", db_.auxTable, db_.auxspots, current);
        break;
      case Section::kPits:
        ReadPits(current);
        break;
      case Section::kNone:
        break;
    }
  }

  void ReadFeatures() {
    ReadCount(line_, "pitlanes", 1, AIDatabase::kMaxPitLanes, db_.pitlanes);
    ReadCount(line_, "startinggrid", 0, AIDatabase::kMaxGridPlaces, db_.startinggrid);
    db_.startinggrid = std::max(db_.startinggrid, AIDatabase::kMinGridPlaces);
    if (ReadCount(line_, "pitspots", 0, AIDatabase::kMaxPitSpots, db_.pitspots)) {
      db_.pitspots = std::max(db_.pitspots, AIDatabase::kMinPitSpots);
    }
    if (ReadCount(line_, "garagespots", 0, AIDatabase::kMaxGarageSpots, db_.garagespots)) {
      db_.garagespots = std::max(db_.garagespots, AIDatabase::kMinGarageSpots);
    }
    if (ReadCount(line_, "auxspots", 0, AIDatabase::kMaxAuxSpots, db_.auxspots)) {
      db_.auxspots = std::max(db_.auxspots, AIDatabase::kMinAuxSpots);
    }
    ReadFloat(line_, "waypointspan", db_.waypointspan);
  }

  // One entry of a grid-like table: the index key, then "Pos" and "Ori".
  void ReadPlace(const char* indexKey, std::vector<LocationEntry>& table, std::int32_t places,
                 std::int32_t& current) {
    ReadInt(line_, indexKey, current);
    LocationEntry* entry = EntryAt(table, current, places);
    if (entry == nullptr) return;
    ReadVector(line_, "Pos", entry->position);
    ReadVector(line_, "Ori", entry->orientation);
  }

  void ReadPits(std::int32_t& spot) {
    ReadInt(line_, "TeamIndex", spot);
    if (LocationEntry* pit = EntryAt(db_.pitTable, spot, kPitSectionSpots)) {
      ReadVector(line_, "PitPos", pit->position);
      ReadVector(line_, "PitOri", pit->orientation);
    }
    for (const bool isPosition : {true, false}) {
      std::array<float, 4> v{};
      if (!ReadFloats(line_, isPosition ? "GarPos" : "GarOri", v)) continue;
      // The garage number k, truncated toward zero; checked as a float so
      // that no huge value is converted.
      if (!(v[0] > -1.0f && v[0] < static_cast<float>(db_.garagespots))) continue;
      if (spot < 0 || spot >= db_.pitspots) continue;
      const std::int32_t k = static_cast<std::int32_t>(v[0]);
      LocationEntry* garage = EntryAt(db_.garageTable, k * db_.pitspots + spot, db_.pitspots * db_.garagespots);
      if (garage == nullptr) continue;
      (isPosition ? garage->position : garage->orientation) = Vector3{v[1], v[2], v[3]};
    }
  }

  static LocationEntry* EntryAt(std::vector<LocationEntry>& table, std::int32_t index, std::int32_t places) {
    if (index < 0 || index >= places || static_cast<std::size_t>(index) >= table.size()) return nullptr;
    return &table[static_cast<std::size_t>(index)];
  }

  void ReadChain1() {
    std::int32_t count = 0;
    if (ReadInt(line_, "number_waypoints", count)) {
      CreateWaypoints(count);
      return;
    }
    if (ReadInt(line_, "PitExtensionsStart", db_.PitExtensionsStart)) return;
    if (ReadInt(line_, "drivinglines", db_.drivinglines)) return;
    if (ReadInts(line_, "pitlanepaths", db_.pitlanepaths)) return;
    if (ReadBool(line_, "LeftHandedPits", db_.leftHandedPits)) return;
    if (ReadFloat(line_, "WorstAdjust", db_.WorstAdjust)) {
      db_.WorstAdjust = std::max(db_.WorstAdjust, 0.8f);
      return;
    }
    if (ReadFloat(line_, "MidAdjust", db_.MidAdjust)) return;
    if (ReadFloat(line_, "BestAdjust", db_.BestAdjust)) {
      db_.BestAdjust = std::min(db_.BestAdjust, 1.2f);
      return;
    }
    if (ReadFloat(line_, "RaceQualRatio", db_.RaceQualRatio)) return;
    if (ReadInt(line_, "ultracarefulyellow", db_.ultracarefulyellow)) return;
    if (ReadFloats(line_, "AISpec", db_.AISpec)) {
      for (float& value : db_.AISpec) value = std::clamp(value, 0.0f, 1.1f);
      aiSpecRead = true;
      return;
    }
    if (ReadFloat(line_, "AIRange", db_.AIRange)) return;
    ReadFloat(line_, "AIDraftStickiness", db_.AIDraftStickiness);
  }

  void ReadChain2() {
    if (ReadFloat(line_, "slowwhenpushed", db_.slowwhenpushed)) {
      db_.slowwhenpushed = std::clamp(db_.slowwhenpushed, 0.0f, 1.0f);
      return;
    }
    if (ReadTrackValue("lap_length", db_.lap_length)) return;
    if (ReadTrackValue("sector_1_length", db_.sector_1_length)) return;
    if (ReadTrackValue("sector_2_length", db_.sector_2_length)) return;
    if (ReadFloats(line_, "AIBrakingStiffness", db_.AIBrakingStiffness)) return;
    if (ReadFloat(line_, "FuelUse", db_.FuelUse)) return;
    if (ReadInt(line_, "DelayPitCrewLoad", db_.DelayPitCrewLoad)) return;
    if (ReadFloat(line_, "LaneSpacing", db_.laneSpacing)) return;
    if (ReadFloat(line_, "GrooveWidth", db_.GrooveWidth)) return;
    if (ReadFloat(line_, "GrooveHeightOffset", db_.GrooveHeightOffset)) return;
    if (ReadFloat(line_, "GrooveWidthWet", db_.GrooveWidthWet)) return;
    if (ReadWeather("IntermediateFogLevel", 1, 1.0f)) return;
    if (ReadWeather("IntermediateFogPlanes", 2, 1.0f)) return;
    if (ReadWeather("RainyFogPlanes", 2, 1.0f)) return;
    if (ReadWeather("IntermediateFogColor", 3, 255.0f)) return;
    if (ReadWeather("RainyFogColor", 3, 255.0f)) return;
    if (ReadWeather("FogDensity", 2, 1.0f)) return;
    if (ReadWeather("RainyDarkness", 2, 1.0f)) return;
    std::array<float, 2> release{};
    if (ReadFloats(line_, "SafetyCarReleaseDist", release)) {
      const bool valid = std::all_of(release.begin(), release.end(), [](float v) { return v >= 0.0f && v <= 1.0f; });
      db_.SafetyCarReleaseDist = valid ? release : std::array<float, 2>{0.85f, 0.95f};
    }
  }

  // A weather key's values, each divided by `scale`, go to the weather.
  bool ReadWeather(const char* key, std::size_t count, float scale) {
    std::array<float, 3> values{};
    const std::span<float> read(values.data(), count);
    if (!ReadFloats(line_, key, read)) return false;
    for (float& value : read) value /= scale;
    world_.SetWeatherValue(key, read);
    return true;
  }

  void CreateWaypoints(std::int32_t count) {
    if (count < 0) {
      TRACE(1, "Waypoint file: number_waypoints=%d refused", count);
      return;
    }
    if (count > AIDatabase::kMaxWaypoints) {
      TRACE(1, "Waypoint file: number_waypoints=%d cut to %d", count, AIDatabase::kMaxWaypoints);
      count = AIDatabase::kMaxWaypoints;
    }
    db_.waypoints.assign(static_cast<std::size_t>(count), Waypoint{});
    db_.waypointCount = count;
    closed = 0;
  }

  Waypoint* Current() { return closed < db_.waypointCount ? &db_.waypoints[static_cast<std::size_t>(closed)] : nullptr; }

  // The waypoint keys of the current record; false for a record beyond
  // the declared count or an unusable value.
  bool ReadWaypointKeys() { return ReadWaypointValues() && refusal.empty(); }

  // The floats of a waypoint key (or, with `record` false, a track-wide
  // one), each finite and within `most`; a value beyond, or one written as a
  // word for no finite number ("inf", "nan"), refuses the whole file, naming
  // the line (and the record).
  bool ReadChecked(const char* key, std::span<float> out, float most, bool record = true) {
    const bool read = ReadFloats(line_, key, out);
    const bool usable =
        read ? std::all_of(out.begin(), out.end(), [most](float v) { return std::isfinite(v) && std::fabs(v) <= most; })
             : !WritesNonFinite(key);
    if (usable) return read;
    if (refusal.empty()) {
      const std::string pair = line_.FindKey(key) ? std::string(key) + "=" + line_.value : std::string(key);
      refusal = "Waypoint file " + path_ + ", line " + std::to_string(lineNumber_) +
                (record ? ", waypoint " + std::to_string(closed) : std::string()) + ": " + pair +
                " is not a usable value";
      TRACE(1, "%s", refusal.c_str());
    }
    return false;
  }
  bool ReadTrackValue(const char* key, float& out) {
    return ReadChecked(key, std::span<float>(&out, 1), kMostWaypointValue, false);
  }

  // Whether the key's value holds a part that reads as no finite number.
  bool WritesNonFinite(const char* key) {
    if (!line_.FindKey(key)) return false;
    const std::string text = line_.value;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = std::min(text.find_first_of("(),", at), text.size());
      const std::string part = text.substr(at, end - at);
      char* stop = nullptr;
      const float value = std::strtof(part.c_str(), &stop);
      if (!part.empty() && stop != part.c_str() && !std::isfinite(value)) return true;
      at = end + 1;
    }
    return false;
  }
  bool ReadChecked(const char* key, float& out) { return ReadChecked(key, std::span<float>(&out, 1), kMostWaypointValue); }
  bool ReadChecked(const char* key, Vector3& out, float most) {
    std::array<float, 3> v{};
    if (!ReadChecked(key, v, most)) return false;
    out = Vector3{v[0], v[1], v[2]};
    return true;
  }

  // False for a record beyond the declared count.
  bool ReadWaypointValues() {
    Waypoint* w = Current();
    if (w == nullptr) {
      const bool isRecord = std::any_of(std::begin(kWaypointKeys), std::end(kWaypointKeys),
                                        [&](const char* key) { return line_.FindKey(key); });
      if (isRecord) TRACE(1, "Waypoint file: more waypoint records than the %d declared", db_.waypointCount);
      return !isRecord;
    }
    ReadInt(line_, "wp_branchID", w->branchId);
    std::array<float, 2> pair{};
    if (ReadChecked("wp_path", pair, kMostWaypointValue)) {
      w->lineLatDry = pair[0];
      w->lineLatWet = pair[1];
    }
    ReadChecked("wp_cheat", w->testSpeed);
    ReadRestriction(*w);
    if (ReadChecked("wp_pos", w->position, kMostWaypointValue)) w->linePoint = w->position;
    ReadChecked("wp_galpha", w->grooveAlpha);
    ReadChecked("wp_groove_lat", w->grooveLat);
    ReadChecked("wp_test_speed", w->testSpeed);
    if (ReadChecked("wp_score", pair, kMostWaypointValue)) {
      w->scoreIndex = static_cast<std::int32_t>(pair[0]);  // truncated toward zero
      w->scoreDistance = pair[1];
    }
    ReadChecked("wp_perp", w->perp, kMostDirectionValue);
    ReadChecked("wp_normal", w->normal, kMostDirectionValue);
    ReadChecked("wp_width", w->width, kMostWaypointValue);
    ReadChecked("wp_dwidth", w->dwidth, kMostWaypointValue);
    ReadInt(line_, "wp_lockedLats", w->lockedLats);
    if (ReadChecked("wp_multipathlat", pair, kMostWaypointValue)) {
      w->lane0Lat = pair[0];
      w->lane1Lat = pair[1];
    }
    ReadInt(line_, "wp_pitlane", w->pitLane);
    std::array<std::int32_t, 3> links{};
    if (ReadInts(line_, "wp_ptrs", links)) {
      w->prev = db_.GetWaypoint(links[0]);
      w->next = db_.GetWaypoint(links[1]);
      w->branchNext = db_.GetWaypoint(links[2]);
      w->index = closed++;
    }
    return true;
  }

  void ReadRestriction(Waypoint& w) {
    std::array<std::int32_t, 2> values{};
    if (!ReadInts(line_, "wp_wpse", values)) return;
    w.restrictKind = values[0];
    if (values[0] == 1 || values[0] == 7) {
      w.restrictKind = 1;
      w.restrictSpeed = world_.PitLaneSpeedLimit();
      w.restrictUntil = FLT_MAX;
    } else {
      w.restrictSpeed = nullptr;
    }
  }

  AIDatabase& db_;
  AIWorld& world_;
  const std::string& path_;
  ConfigLine line_;
  std::int32_t lineNumber_ = 0;
};

}  // namespace

bool AIDatabase::ReadWaypointFile(const std::string& path) {
  ReleaseWaypoints();
  AllocateLocationTables();
  leftHandedPits = true;

  waypointFileRefusal.clear();
  WaypointFileReader file(*this, path);
  const bool opened = !path.empty() && file.reader.Open(path, kFileKey, false);
  if (opened) {
    const bool fits = file.ReadAll();
    file.reader.Close();
    if (!file.refusal.empty()) {
      // Nothing of a file with unusable values is kept.
      waypointFileRefusal = std::move(file.refusal);
      ReleaseWaypoints();
    }
    if (!fits) return false;
  }

  SetPitLaneSides();
  if (!file.aiSpecRead) AISpec = drivinglines <= 1 ? std::array{0.0f, 0.0f, 1.0f, 0.0f} : std::array{0.0f, 1.0f, 0.0f, 0.0f};
  for (std::int32_t i = 0; i < file.closed; ++i) waypoints[static_cast<std::size_t>(i)].UpdateSegment();
  ++geometryVersion;
  Linked<AIWorld>().FindGarageWaypoints();
  return opened;
}
