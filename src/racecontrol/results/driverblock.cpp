/*
 * Turns one results entry into the text of its driver element, appended piece by piece to a single
 * string. Short formatted lines go through a fixed buffer, while names and other free text are
 * appended directly so that their length does not matter. Laps are written one by one first; then
 * runs of neighbouring laps with equal aids or equal driver are folded into ranges. Both range
 * writers work only on laps that are completed and also held in the entry.
 */
#include "racecontrol/results/driverblock.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "racecontrol/rules/rulesnames.h"
#include "racecontrol/results/xmltext.h"

namespace {

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void Append(std::string& out, const char* format, ...) {
  char line[512];
  std::va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // vsnprintf returns the length the text would have had, so it is capped at the 511 characters
  // the buffer can hold beside its terminator. An error gives a negative length and appends
  // nothing.
  if (length > 0) out.append(line, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1));
}

// A line with one text value, written whole whatever its length.
void TextLine(std::string& out, const char* element, const std::string& value) {
  out += '<';
  out += element;
  out += '>';
  out += value;
  out += "</";
  out += element;
  out += ">\n";
}

const char* FinishStatusText(std::int32_t status) {
  static constexpr const char* kTexts[] = {"None", "Finished Normally", "DNF", "DQ"};
  // A status outside 0 to 3 reads as "None" instead of indexing past the table.
  return status >= 0 && status <= 3 ? kTexts[status] : "None";
}

void LapLine(std::string& out, std::int32_t n, const LapRecord& lap) {
  Append(out, "<Lap num=\"%d\" p=\"%d\"", n, lap.place);
  if (lap.startTime > 0.0f)
    Append(out, " et=\"%.4f\"", static_cast<double>(lap.startTime));
  else
    out += " et=\"--.---\"";
  // The stored times run from the start of the lap, so sectors are differences, and a sector is
  // shown only if those before it are known. Times of 30.5, 62.0 and 95.0 give s1 30.5, s2 31.5
  // and s3 33.0; without the first time no sector is written, even if the lap time is there.
  const bool s1 = lap.line1Time > 0.0f;
  const bool s2 = s1 && lap.line2Time > 0.0f;
  const bool s3 = s2 && lap.lapTime > 0.0f;
  if (s1) Append(out, " s1=\"%.4f\"", static_cast<double>(lap.line1Time));
  if (s2) Append(out, " s2=\"%.4f\"", static_cast<double>(lap.line2Time - lap.line1Time));
  if (s3) Append(out, " s3=\"%.4f\"", static_cast<double>(lap.lapTime - lap.line2Time));
  // Scales the stored value so that 255 prints as 1.000.
  Append(out, " fuel=\"%.3f\"", lap.fuel / 255.0);
  if ((lap.driverAndPit & LapRecord::kPitBit) != 0) out += " pit=\"1\"";
  if (lap.lapTime > 0.0f)
    Append(out, ">%.4f</Lap>\n", static_cast<double>(lap.lapTime));
  else
    out += ">--.----</Lap>\n";
}

// The low two bits choose the control text, the next twelve hold six levels of two bits each, and
// the top two are switches. Flags of 0x0016 give "PlayerControl,TC=1,ABS=1": the low bits are 2,
// the next two pairs 1 each, and levels of 0 are left out.
void AidsText(std::string& out, std::uint16_t flags, std::uint8_t extra) {
  static constexpr const char* kControl[] = {"UnknownControl", "AIControl", "PlayerControl", "MixedControl"};
  out += kControl[flags & 3];
  static constexpr const char* kLevels[] = {"TC", "ABS", "Stability", "AutoShift", "Steering", "Braking"};
  for (int i = 0; i < 6; ++i) {
    const int level = (flags >> (2 + 2 * i)) & 3;
    if (level != 0) Append(out, ",%s=%d", kLevels[i], level);
  }
  if ((flags & 0x4000) != 0) out += ",Clutch";
  if ((flags & 0x8000) != 0) out += ",Invulnerable";
  static constexpr const char* kExtras[] = {"Opposite", "SpinRecovery", "AutoPit", "AutoLift", "AutoBlip"};
  for (int i = 0; i < 5; ++i)
    if ((extra & (1u << i)) != 0) {
      out += ',';
      out += kExtras[i];
    }
}

// Laps 1..s of the lap array, split where `same` says two neighbours differ;
// `write` gets each range's first and last lap (1-based).
template <typename Same, typename Write>
void ForEachRange(std::int32_t s, Same same, Write write) {
  // A range closes at lap k when lap k + 1 differs or k is the last lap; testing k < s first keeps
  // `same` from reading beyond the laps. With five laps where 1 to 3 match and 4 to 5 match,
  // `write` gets (1, 3) and (4, 5). With s = 0 it is not called.
  std::int32_t first = 1;
  for (std::int32_t k = 1; k <= s; ++k) {
    if (k < s && same(k - 1, k)) continue;
    write(first, k);
    first = k + 1;
  }
}

void AidRanges(std::string& out, const ResultsEntry& entry, std::int32_t s) {
  const auto& laps = entry.laps;
  ForEachRange(
      s,
      [&](std::int32_t a, std::int32_t b) {
        return laps[a].controlFlags == laps[b].controlFlags && laps[a].controlExtra == laps[b].controlExtra;
      },
      [&](std::int32_t first, std::int32_t last) {
        Append(out, "<ControlAndAids startLap=\"%d\" endLap=\"%d\">", first, last);
        // All laps in the range have equal flags, so its last lap can speak for the range.
        AidsText(out, laps[last - 1].controlFlags, laps[last - 1].controlExtra);
        out += "</ControlAndAids>\n";
      });
}

// Masks off the top bit of the byte, leaving a driver index from 0 to 127.
std::int32_t DriverIndex(const LapRecord& lap) { return lap.driverAndPit & 0x7F; }

void DriverRanges(std::string& out, const ResultsEntry& entry, std::int32_t s) {
  const auto& laps = entry.laps;
  // No swap lines are needed when the entry's name is the first listed driver and each lap in
  // range has index 0. A different current name still brings the ranges out, even if no lap
  // changed driver.
  bool single = !entry.driverNames.empty() && entry.name == entry.driverNames.front();
  for (std::int32_t k = 0; k < s && single; ++k) single = DriverIndex(laps[k]) == 0;
  if (single) return;
  ForEachRange(
      s, [&](std::int32_t a, std::int32_t b) { return DriverIndex(laps[a]) == DriverIndex(laps[b]); },
      [&](std::int32_t first, std::int32_t last) {
        const auto index = static_cast<std::size_t>(DriverIndex(laps[last - 1]));
        // An index beyond the list gives an empty name, so the lap range itself is still recorded.
        const std::string name = index < entry.driverNames.size() ? entry.driverNames[index] : std::string();
        Append(out, "<Swap startLap=\"%d\" endLap=\"%d\">", first, last);
        out += EscapeXml(name);
        out += "</Swap>";
      });
}

}  // namespace

std::string DriverBlock(const ResultsEntry& entry, std::int32_t lapRank, bool race) {
  std::string out = "<Driver>\n";
  TextLine(out, "Name", EscapeXml(entry.name));
  Append(out, "<Connected>%d</Connected>\n", entry.departed ? 0 : 1);
  // An entry the vehicle list did not match skips this whole group, including its name, class and
  // number.
  if (entry.vehicleKnown) {
    TextLine(out, "VehFile", EscapeXml(entry.vehicleFile));
    const auto& c = entry.upgradeCode;
    Append(out, "<UpgradeCode>%02x%02x%02x%02x %02x%02x%02x%02x</UpgradeCode>\n", c[0], c[1], c[2], c[3], c[4], c[5],
           c[6], c[7]);
    TextLine(out, "VehName", EscapeXml(entry.vehicleName));
    TextLine(out, "CarType", EscapeXml(entry.carType));
    TextLine(out, "CarClass", EscapeXml(entry.carClass));
    TextLine(out, "CarNumber", EscapeXml(entry.carNumber));
  }
  TextLine(out, "TeamName", EscapeXml(entry.teamName));
  Append(out, "<isPlayer>%d</isPlayer>\n", entry.isPlayer ? 1 : 0);
  Append(out, "<ServerScored>%d</ServerScored>\n", entry.eligible ? 1 : 0);
  if (entry.driverChanges > 0) Append(out, "<NumDriverChanges>%d</NumDriverChanges>\n", entry.driverChanges);
  if (race) Append(out, "<GridPos>%d</GridPos>\n", entry.gridPosition);
  Append(out, "<Position>%d</Position>\n", entry.place);
  if (race) Append(out, "<ClassGridPos>%d</ClassGridPos>\n", entry.classGridPosition);
  // A departed driver was not ranked within a class, so -1 stands in for the position and both
  // points lines are left out.
  if (entry.departed) {
    out += "<ClassPosition>-1</ClassPosition>\n";
  } else {
    Append(out, "<ClassPosition>%d</ClassPosition>\n", entry.classPosition);
    TextLine(out, "Points", PointsText(entry.points));
    TextLine(out, "ClassPoints", PointsText(entry.classPoints));
  }
  Append(out, "<LapRankIncludingDiscos>%d</LapRankIncludingDiscos>\n", lapRank);
  const auto held = static_cast<std::int32_t>(entry.laps.size());
  for (std::int32_t n = 1; n <= entry.lapsCompleted; ++n) {
    // The count of completed laps can exceed the laps held: with 12 completed and 10 held, laps 11
    // and 12 are written as empty elements, so the numbering stays unbroken.
    if (n <= held)
      LapLine(out, n, entry.laps[static_cast<std::size_t>(n - 1)]);
    else
      Append(out, "<Lap number=\"%d\"></Lap>\n", n);
  }
  if (entry.bestLap > 0.0f) Append(out, "<BestLapTime>%.4f</BestLapTime>\n", static_cast<double>(entry.bestLap));
  if (race && entry.finishStatus == 1)
    Append(out, "<FinishTime>%.4f</FinishTime>\n", static_cast<double>(entry.totalTime));
  Append(out, "<Laps>%d</Laps>\n", entry.lapsCompleted);
  Append(out, "<Pitstops>%d</Pitstops>\n", entry.pitStops);
  TextLine(out, "FinishStatus", FinishStatusText(entry.finishStatus));
  if (entry.finishStatus == 2) TextLine(out, "DNFReason", FailureName(entry.dnfReason));
  if (entry.penaltyMass > 0.0f)
    Append(out, "<PenaltyMass>%.1f</PenaltyMass>\n", static_cast<double>(entry.penaltyMass));
  // Bounds the range writers by both counts, since they index the lap array directly.
  const std::int32_t s = std::min(entry.lapsCompleted, held);
  AidRanges(out, entry, s);
  DriverRanges(out, entry, s);
  out += "</Driver>\n";
  return out;
}
