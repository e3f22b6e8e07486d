// Weather schedules: the "Weather" node of a season race or weather file,
// the weather file the random schedule is written to, and the start time of
// each session of the race weekend.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game.h"
#include "app/services/ai.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "foundation/text/textutil.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "profile/content/seasonraces.h"
#include "profile/content/treelookups.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/sessionslots.h"
#include "world/weather/weather.h"
#include "world/weather/weathersession.h"
#include "world/weather/weatherwords.h"

namespace {

constexpr std::int32_t kSessionTypes = 14;
// Seconds; stands in when the AI database has no plausible lap.
constexpr float kDefaultLapTime = 92.0f;

// The session names a schedule may give for a session type, most fitting
// first; the session's own name comes before them.
std::vector<const char*> CandidateNames(std::int32_t type) {
  std::vector<const char*> names{SessionName(type, false)};
  const auto add = [&names](std::initializer_list<const char*> more) { names.insert(names.end(), more); };
  if (type == Game::kTestDay) {
    add({"Race"});
  } else if (type == 2) {
    add({"Practice1", "Qualify", "Race"});
  } else if (type == 3 || type == 4) {
    add({"Qualify", "Practice1", "Race"});
  } else if (type >= Game::kQualify1 && type <= 8) {
    add({"Practice1", "Race"});
  } else if (type == Game::kWarmup) {
    add({"Race", "Qualify", "Race"});
  } else {
    add({"Qualify", "Race"});
  }
  return names;
}

// A node's number: its value as an integer, 100 below 1.
std::int32_t NodeNumber(const DataNode& node) {
  // Text without a leading number reads as 0 and so counts as 100.
  const long number = std::strtol(node.value.Text(), nullptr, 10);
  return number < 1 ? 100 : static_cast<std::int32_t>(std::min<long>(number, 1000000));
}

// The session node of the first candidate name found; of several of that
// name, the smallest number not below the target.
const DataNode* ChooseSessionNode(const DataNode& weather, std::int32_t type, float raceTimeScale) {
  // The share of full length the session runs at, in percent: scale 4 gives 25, and a scale of 1
  // or less gives 100.
  const std::int32_t target = static_cast<std::int32_t>(std::lround(100.0f / std::max(1.0f, raceTimeScale)));
  // The first name present decides; later names are not looked at, even if one of their nodes has
  // a closer number.
  for (const char* name : CandidateNames(type)) {
    const DataNode* chosen = weather.FindChild(name);
    if (chosen == nullptr) continue;
    for (const DataNode* other = chosen->nextSibling; other != nullptr; other = other->nextSibling) {
      if (!StrIEqual(other->Name(), name)) continue;
      const std::int32_t number = NodeNumber(*other);
      // With nodes numbered 100, 50 and 25 and scale 3, the target is 33: 50 replaces 100, and 25
      // is refused as too small.
      if (number >= target && number < NodeNumber(*chosen)) chosen = other;
    }
    return chosen;
  }
  return nullptr;
}

float TrackLapTime() {
  const float lap = Linked<AIDatabaseService>().ReferenceLapValue();
  // A NaN fails both comparisons and so takes the default too.
  return lap >= 16.0f && lap <= 1024.0f ? lap : kDefaultLapTime;
}

// A change point's time: minutes or laps as a count, held to a sane range.
float ChangePointTime(const DataNode& node) {
  float count = std::strtof(node.value.Text(), nullptr);
  // Written as a negated test so that a NaN becomes 0 along with negative counts.
  if (!(count >= 0.0f)) count = 0.0f;
  count = std::min(count, 1e6f);
  // "Minute" 30 gives 1800 s; "Lap" 10 gives 920 s at the default lap time.
  return StrIEqual(node.Name(), "Minute") ? count * 60.0f : count * TrackLapTime();
}

const char* ValueOrNull(const DataNode& node, const char* key) { return node.GetValue(key); }

void AppendFormat(std::string& out, const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  out += text;
}

}  // namespace

// Returns -1 before touching any member when no session node fits; otherwise the conditions are
// reset to defaults and then overridden by what the node gives.
int Weather::ReadSchedule(const DataNode& weatherNode) {
  const DataNode* session = ChooseSessionNode(weatherNode, game.sessionType, Linked<WeatherSession>().RaceTimeScale());
  if (session == nullptr) return -1;
  darkness = rain = 0.0f;
  onPathWetness = offPathWetness = 0.0f;
  ambientTemperature = 20.0f;
  trackTemperature = 21.5f;
  float cloudiness = 0.3f;
  // Without "Conditions", darkness and rain stay 0 while the first key still takes a cloudiness of
  // 0.3.
  if (const char* text = ValueOrNull(*session, "Conditions")) {
    cloudiness = CloudinessFromWord(text);
    SetCloudiness(cloudiness);
  }
  // The general value goes first so that the two specific ones can override it.
  if (const char* text = ValueOrNull(*session, "TrackWetness")) onPathWetness = offPathWetness = WetnessFromWord(text);
  if (const char* text = ValueOrNull(*session, "OnPathWetness")) onPathWetness = WetnessFromWord(text);
  if (const char* text = ValueOrNull(*session, "OffPathWetness")) offPathWetness = WetnessFromWord(text);
  // The ground off the path is never drier than the path: 0.5 on and 0.25 off become 0.5 and 0.5.
  offPathWetness = std::max(offPathWetness, onPathWetness);
  if (const char* text = ValueOrNull(*session, "AmbientTemp")) {
    ambientTemperature = TemperatureFromWord(text);
    // The track follows the air until "TrackTemp" says otherwise: "Warm" gives 26.25 and 27.75.
    trackTemperature = ambientTemperature + 1.5f;
  }
  if (const char* text = ValueOrNull(*session, "TrackTemp")) trackTemperature = TemperatureFromWord(text);

  // The key at time 0 means the list is never empty, which keys.back() below relies on.
  keys.assign(1, WeatherKey{0.0f, ambientTemperature, cloudiness});
  currentKey = 0;
  const DataNode* point = session->FindChild("Minute");
  if (point == nullptr) point = session->FindChild("Lap");
  // Walks the siblings from the first "Minute", or the first "Lap" if there is none, and stops at
  // the first node with another name. Change points must therefore stand together in the file.
  for (; point != nullptr && (StrIEqual(point->Name(), "Minute") || StrIEqual(point->Name(), "Lap"));
       point = point->nextSibling) {
    // Starts as a copy of the key before, so a point that gives only "AmbientTemp" keeps the
    // earlier cloudiness.
    WeatherKey key = keys.back();
    key.time = ChangePointTime(*point);
    if (const char* text = ValueOrNull(*point, "Conditions")) key.cloudiness = CloudinessFromWord(text);
    if (const char* text = ValueOrNull(*point, "AmbientTemp")) key.ambient = TemperatureFromWord(text);
    keys.push_back(key);
  }
  return 0;
}

int Weather::ReadScheduleFile(const std::string& path) {
  DataTree tree;
  if (!tree.ReadFile(path.c_str(), nullptr)) return -1;
  const DataNode* weatherNode = tree.FindChild("Weather");
  return weatherNode != nullptr ? ReadSchedule(*weatherNode) : -1;
}

// Simulates the weather up to the start of each session type and writes the conditions found
// there, followed by the later keys as change points. It steps this object itself, not a copy, so
// the live conditions are not preserved. The keys must be in place beforehand; without them no
// "Minute" block is written.
int Weather::WriteScheduleFile(const std::string& path) {
  std::string text = "Weather\n{\n";
  for (std::int32_t type = 0; type < kSessionTypes; ++type) {
    const bool longSession = type == Game::kTestDay || IsRaceSessionType(type);
    text += " ";
    text += SessionName(type, false);
    text += "\n {\n";
    const float start = SessionStartTime(type);
    // Each session's run begins again at time 0, so the key search has to begin again at the first
    // key.
    currentKey = 0;
    for (float t = 0.0f; t < start; t += 10.0f) Step(10.0f, t, std::fmod(t, kDaySeconds), 0);
    // Shares are written as percentages because the reader divides plain numbers by 100: 0.65 goes
    // out as 65.00 and comes back as 0.65.
    AppendFormat(text, "  Conditions=%.2f\n", CloudinessAt(start) * 100.0f);
    AppendFormat(text, "  OnPathWetness=%.2f\n", onPathWetness * 100.0f);
    AppendFormat(text, "  OffPathWetness=%.2f\n", offPathWetness * 100.0f);
    AppendFormat(text, "  AmbientTemp=%.2f\n", ambientTemperature);
    AppendFormat(text, "  TrackTemp=%.2f\n", trackTemperature);
    // In minutes: 25 hours for a test day or race, 3 hours for the rest.
    const float limit = longSession ? 1500.0f : 180.0f;
    for (const WeatherKey& key : keys) {
      const float minutes = (key.time - start) / 60.0f;
      // Keys at or before the start are left out, as the session's own values cover them. With a
      // start of 36000 s, a key at 37800 s becomes Minute=30.00.
      if (!(key.time > start) || minutes > limit) continue;
      AppendFormat(text, "  Minute=%.2f\n  {\n", minutes);
      AppendFormat(text, "   Conditions=%.2f\n", key.cloudiness * 100.0f);
      AppendFormat(text, "   AmbientTemp=%.2f\n  }\n", key.ambient);
    }
    text += " }\n";
  }
  text += "}\n";

  // Written beside the file and put in its place whole: a failed write
  // leaves the last schedule as it was.
  const std::string real = platform::ResolvePath(path);
  const std::string temporary = real + std::string(platform::kTemporarySuffix);
  std::FILE* file = platform::CreateTemporaryStream(temporary);
  bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose stands first in the test so the file is closed even after a short write; it can also
  // report a failure of data still buffered.
  if (file != nullptr) written = std::fclose(file) == 0 && written;
  if (!written || !platform::ReplaceFileAtomically(temporary, real)) {
    // Only a temporary file that was opened here is removed.
    if (file != nullptr) platform::RemoveFile(temporary);
    TRACE(1, "Could not write to file %s", path.c_str());
    return -1;
  }
  return 0;
}

// "14:30" gives 14.5 and "14:30:36" gives 14.51. A lone "14" or "14:" is refused, and on refusal
// `hours` keeps its value.
bool ReadStartHours(const char* text, float& hours) {
  if (text == nullptr) return false;
  // Up to three numbers apart by ':': hours and minutes whole, seconds may
  // have a fraction. Each field is read within its own characters.
  std::array<double, 3> fields{};
  int count = 0;
  const char* at = text;
  while (count < 3) {
    char* end = nullptr;
    const double value = count < 2 ? static_cast<double>(std::strtol(at, &end, 10)) : std::strtod(at, &end);
    // No digits at this place ends the reading, so "14:30:" still counts as two fields.
    if (end == at || !std::isfinite(value)) break;
    fields[static_cast<std::size_t>(count++)] = std::clamp(value, -1e6, 1e6);
    if (*end != ':') break;
    at = end + 1;
  }
  if (count < 2) return false;
  hours = static_cast<float>(fields[0] + fields[1] / 60.0 + fields[2] / 3600.0);
  return true;
}

// Seconds from the midnight that begins day 0, the day before Thursday. The lookup keys are the
// session's name followed by "Day" or "Start".
float SessionStartTime(std::int32_t type) {
  const std::string name = SessionName(type, false);
  const DataNode* defaults = dataTree.FindChild("DefaultScoring");
  const auto lookUp = [&](const char* suffix) -> const char* {
    const DataNode* node = FindNodeInTrees((name + suffix).c_str(), FindSeasonRace(nullptr), FindCurrentSeason(),
                                           defaults, false);
    return node != nullptr ? node->value.Text() : nullptr;
  };
  static constexpr const char* kDays[] = {"Thursday", "Friday", "Saturday", "Sunday"};
  float day = 0.0f;
  if (const char* text = lookUp("Day")) {
    for (int d = 0; d < 4; ++d) {
      // Thursday is 1 and Sunday 4; a missing or unknown day stays 0.
      if (StrIEqual(text, kDays[d])) day = static_cast<float>(d + 1);
    }
  }
  float hours = 12.0f;
  if (!ReadStartHours(lookUp("Start"), hours)) hours = 12.0f;
  const std::int32_t starting = Linked<PlayerFileItems>().raceStartingTime[kModeCurrent].value;
  // The player's starting time is in minutes after midnight, so 840 gives 14.0. It overrides the
  // schedule for test days and races only, and a negative value leaves the schedule's hour.
  if ((type == Game::kTestDay || IsRaceSessionType(type)) && starting >= 0) hours = static_cast<float>(starting) / 60.0f;
  // Sunday at 14:00 is four days plus 50400 s.
  return day * Weather::kDaySeconds + hours * 3600.0f;
}
