/*
 * Reads and writes one track's statistics block in the career text: the track's name and file,
 * then lap records by vehicle class. Read shares its reader with the career, so a season block met
 * on the way goes to Career::ReadSeason and reading resumes after it. Write opens the block with
 * the header line that Read expects its caller to have consumed.
 */
#include "profile/playerfile/playertrackstat.h"

#include <cstring>

#include "foundation/text/configline.h"
#include "foundation/files/filestream.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"
#include "profile/career/career.h"
#include "profile/career/careerfiletext.h"
#include "profile/content/seasonraces.h"

namespace {

// A line "CLASSRECORD=\"class\",laps,best,qualifying,race"; false when it has
// not two double quotes or not four numbers after them.
bool ParseClassRecord(const char* line, ClassRecord& record) {
  const char* open = std::strchr(line, '"');
  const char* close = open != nullptr ? std::strchr(open + 1, '"') : nullptr;
  if (close == nullptr) return false;
  const char* at = close + 1;
  // Steps over one comma. At the end of the text it fails, so a line with too few fields is
  // rejected.
  auto next = [&at]() {
    if (*at != ',') return false;
    ++at;
    return true;
  };
  if (!next()) return false;
  const std::optional<std::int32_t> laps = LeadingInt(at);
  if (!laps) return false;
  while (*at != ',' && *at != '\0') ++at;
  float times[3];
  for (float& time : times) {
    if (!next()) return false;
    const std::optional<float> read = LeadingFloat(at);
    if (!read) return false;
    time = *read;
    while (*at != ',' && *at != '\0') ++at;
  }
  // The record is filled only once every field has parsed, so a rejected line leaves it untouched.
  // "GT",12,91.5,90.2,92 gives class GT, 12 laps and the times 91.5, 90.2 and 92.
  record.vehicleClass.assign(open + 1, close);
  record.laps = *laps;
  record.bestLap = times[0];
  record.bestQualifyingLap = times[1];
  record.bestRaceLap = times[2];
  return true;
}

}  // namespace

std::string SeasonRaceTrackName(const char* raceKey) {
  std::string name;
  if (GetSeasonRaceString(name, 128, "TrackName", raceKey) != 0) name.clear();
  return name;
}

ClassRecord& PlayerTrackStat::GetOrAddClassRecord(const std::string& vehicleClass) {
  for (ClassRecord& record : classRecords) {
    // Case is ignored, so "gt" finds "GT" and the spelling stored first is kept.
    if (StrIEqual(record.vehicleClass.c_str(), vehicleClass.c_str())) return record;
  }
  ClassRecord& added = classRecords.emplace_back();
  added.vehicleClass = vehicleClass;
  return added;
}

PlayerTrackStat::ReadEnd PlayerTrackStat::Read(TextReader& reader, Career& career) {
  ConfigLine line;
  for (int kind = ReadCareerLine(reader, line); !EndsCareerBlock(kind); kind = ReadCareerLine(reader, line)) {
    if (kind == ConfigLine::kComment) continue;
    if (std::strstr(line.line, "[CAREERSEASON]") != nullptr) {
      career.ReadSeason(reader);
      continue;
    }
    // The next block's header is already consumed here; this result tells the caller so.
    if (std::strstr(line.line, "[PLAYERTRACKSTAT]") != nullptr) return ReadEnd::kNextTrackStat;
    if (ReadTextValue(line, "TRACKNAME", TrackName) || ReadTextValue(line, "TRACKFILE", TrackFile)) continue;
    std::int32_t totalLaps = 0;
    float bestLapTime = 0.0f;
    const bool hasLaps = line.GetInts("TOTALNUMLAPS", &totalLaps);
    const bool hasBest = line.GetFloats("BESTLAPTIME", &bestLapTime);
    // These totals carry no class and go to the "*" record. Negative laps and times of zero or
    // less leave its values alone, though the record is still created.
    if (hasLaps || hasBest) {
      ClassRecord& all = GetOrAddClassRecord("*");
      if (hasLaps && totalLaps >= 0) all.laps = totalLaps;
      if (hasBest && bestLapTime > 0.0f) all.bestLap = bestLapTime;
      continue;
    }
    if (std::strncmp(line.line, "CLASSRECORD", 11) == 0) {
      ClassRecord record;
      // Appended without a search: a repeated class is kept twice, and GetOrAddClassRecord then
      // finds the earlier one.
      if (ParseClassRecord(line.line, record)) classRecords.push_back(record);
    }
  }
  return ReadEnd::kBlockEnd;
}

bool PlayerTrackStat::Write(FileStream& stream) const {
  bool written = stream.Printf("[PLAYERTRACKSTAT]\n");
  // The call stands left of &&, so later lines are still attempted after a failure, while the
  // result stays false.
  written = stream.Printf("TrackName=%s\n", BareOrQuotedText(TrackName).c_str()) && written;
  written = stream.Printf("TrackFile=%s\n", BareOrQuotedText(TrackFile).c_str()) && written;
  for (const ClassRecord& record : classRecords) {
    // Times are rounded to four decimals: 83.45678 is stored as 83.4568.
    written = stream.Printf("ClassRecord=\"%s\",%d,%.4f,%.4f,%.4f\n", FileSafeText(record.vehicleClass).c_str(),
                            record.laps, static_cast<double>(record.bestLap),
                            static_cast<double>(record.bestQualifyingLap), static_cast<double>(record.bestRaceLap)) &&
              written;
  }
  return written;
}
