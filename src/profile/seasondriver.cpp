/*
 * Keeps the results of one season participant and moves them between the session, the career file
 * and the starting grid. RecordResult takes a session's outcome from the participant's slot and
 * adds it to the season totals. ApplyToSlot later turns the stored fields into a slot assignment,
 * and Read and Write exchange them with a text block. OriginalGridPosition is the slot number in
 * both directions, while CurrentGridPosition is the place to start from and changes with
 * qualifying.
 */
#include "profile/seasondriver.h"

#include "app/game.h"
#include "foundation/configline.h"
#include "foundation/filestream.h"
#include "foundation/textreader.h"
#include "foundation/trace.h"
#include "profile/careerfiletext.h"
#include "profile/careerlinks.h"
#include "profile/careernumbers.h"
#include "profile/contenttext.h"
#include "profile/scoringpoints.h"
#include "profile/vehicleentry.h"
#include "profile/vehiclelist.h"

namespace {

constexpr std::int32_t kSlotCount = 104;

// The listed vehicle of that file, leaving the list's cursor where it was.
const VehicleEntry* ListedVehicle(const std::string& file, std::int32_t& position) {
  const std::int32_t cursor = vehicleList.found;
  const VehicleEntry* entry = vehicleList.Find(file.c_str()) ? vehicleList.Found() : nullptr;
  // The position has to be taken before the cursor is put back, since Find reports its hit through
  // that same shared field.
  position = entry != nullptr ? vehicleList.found : -1;
  vehicleList.found = cursor;
  return entry;
}

}  // namespace

// Clears the results but leaves the name, the files and OriginalGridPosition, so the participant
// keeps its identity and slot. A position of -1 marks a weekend without a result.
void SeasonDriver::Reset() {
  FinishPosition.fill(-1);
  FinishPoints.fill(-1.0f);
  SeasonPoints = 0.0f;
  PointsPosition = 0;
  PolesTaken = 0;
  CurrentGridPosition = 0;
  ControlType = -1;
  Active = false;
}

std::string SeasonDriver::GetTeam(std::size_t maxLength) const {
  std::int32_t position = -1;
  const VehicleEntry* entry = ListedVehicle(VehFile, position);
  return entry != nullptr ? Bounded(entry->team, maxLength) : std::string();
}

// The points and poles are added to running totals, so a second call for the same session would
// count them twice. A participant whose slot is not in the session keeps its values.
void SeasonDriver::RecordResult(std::int32_t weekend) {
  const SessionVehicle* vehicle = careerLinks().Session().FindSlot(OriginalGridPosition);
  if (vehicle == nullptr) return;
  const std::int32_t place = vehicle->place;
  const std::int32_t type = game.sessionType;
  if (type >= 5 && type <= 8) {
    // Places count from 1 and grid positions from 0: third place is stored as 2, and ApplyToSlot
    // adds the 1 again.
    CurrentGridPosition = place - 1;
    if (place == 1) PolesTaken = SaturatingAdd(PolesTaken, 1);
    SeasonPoints += GetScoringPoints(OriginalGridPosition, -1);
  } else if (type >= 10 && type <= 13) {
    const float points = GetScoringPoints(OriginalGridPosition, -1);
    // A weekend outside the arrays loses its own record, but its points still enter the season
    // total below.
    if (weekend >= 0 && weekend < kMaxWeekends) {
      FinishPosition[static_cast<std::size_t>(weekend)] = place;
      FinishPoints[static_cast<std::size_t>(weekend)] = points;
    }
    // The qualifying result has served its race, so the next grid starts from the slot order
    // again.
    CurrentGridPosition = OriginalGridPosition;
    SeasonPoints += points;
  }
}

void SeasonDriver::ApplyToSlot(const UpgradeSelection* upgrades) const {
  if (!Active) return;
  if (OriginalGridPosition < 0 || OriginalGridPosition >= kSlotCount) {
    TRACE(1, "Season participant %s has no valid slot (%d)", Name.c_str(), OriginalGridPosition);
    return;
  }
  SlotAssignment assignment;
  assignment.slot = OriginalGridPosition;
  // For a file that is not listed the index becomes -1; the assignment still carries the file
  // name.
  ListedVehicle(VehFile, assignment.vehicleIndex);
  assignment.upgrades = upgrades;
  assignment.driverName = Name;
  assignment.vehicleFile = VehFile;
  assignment.place = SaturatingAdd(CurrentGridPosition, 1);
  assignment.startPosition = assignment.place;
  assignment.controlKind = ControlType;
  careerLinks().AssignSlot(assignment);
}

// Returns the number of lines in the block, comments included, without the line that ended it.
// Fields that have no line keep their earlier values.
std::int32_t SeasonDriver::Read(TextReader& reader) {
  ConfigLine line;
  std::int32_t count = 0;
  for (int kind = ReadCareerLine(reader, line); !EndsCareerBlock(kind); kind = ReadCareerLine(reader, line)) {
    ++count;
    if (kind == ConfigLine::kComment) continue;
    std::int32_t weekend = 0;
    const char* value = nullptr;
    // "FinishPosition03=5" stores 5 at index 3. A numbered line is used up here even if its value
    // cannot be read or its weekend is too high.
    if (ParseNumberedKey(line.line, "FINISHPOSITION", weekend, value)) {
      const std::optional<std::int32_t> position = LeadingInt(value);
      if (position && weekend < kMaxWeekends) FinishPosition[static_cast<std::size_t>(weekend)] = *position;
      continue;
    }
    if (ParseNumberedKey(line.line, "FINISHPOINTS", weekend, value)) {
      const std::optional<float> points = LeadingFloat(value);
      if (points && weekend < kMaxWeekends) FinishPoints[static_cast<std::size_t>(weekend)] = *points;
      continue;
    }
    // The chain stops at the first key that accepts the line, so one line sets at most one field.
    ReadTextValue(line, "NAME", Name) || ReadTextValue(line, "VEHFILE", VehFile) ||
        ReadTextValue(line, "RCDFILE", RCDFile) || line.GetFloats("SEASONPOINTS", &SeasonPoints) ||
        line.GetInts("POINTSPOSITION", &PointsPosition) || line.GetInts("POLESTAKEN", &PolesTaken) ||
        line.GetInts("ORIGINALGRIDPOSITION", &OriginalGridPosition) ||
        line.GetInts("CURRENTGRIDPOSITION", &CurrentGridPosition) || line.GetInts("CONTROLTYPE", &ControlType) ||
        line.GetBools("ACTIVE", &Active);
  }
  return count;
}

bool SeasonDriver::Write(FileStream& stream, const char* header) const {
  bool written = stream.Printf("%s\n", header);
  // The print stands before "&& written" so that the remaining lines are still attempted after a
  // failure, which the result remembers.
  written = stream.Printf("Name=\"%s\"\n", FileSafeText(Name).c_str()) && written;
  written = stream.Printf("VehFile=\"%s\"\n", FileSafeText(VehFile).c_str()) && written;
  written = stream.Printf("RCDFile=\"%s\"\n", FileSafeText(RCDFile).c_str()) && written;
  // The first negative position ends the list: with 3, 1, -1 the weekends 00 and 01 are written.
  for (std::size_t k = 0; k < FinishPosition.size() && FinishPosition[k] >= 0; ++k) {
    written = stream.Printf("FinishPosition%2.2d=%d\n", static_cast<int>(k), FinishPosition[k]) && written;
    written = stream.Printf("FinishPoints%2.2d=%s\n", static_cast<int>(k), OneDecimalText(FinishPoints[k]).c_str()) &&
              written;
  }
  written = stream.Printf("SeasonPoints=%s\n", OneDecimalText(SeasonPoints).c_str()) && written;
  written = stream.Printf("PointsPosition=%d\n", PointsPosition) && written;
  written = stream.Printf("PolesTaken=%d\n", PolesTaken) && written;
  written = stream.Printf("OriginalGridPosition=%d\n", OriginalGridPosition) && written;
  written = stream.Printf("CurrentGridPosition=%d\n", CurrentGridPosition) && written;
  written = stream.Printf("ControlType=%d\n", ControlType) && written;
  written = stream.Printf("Active=%d\n", Active ? 1 : 0) && written;
  return stream.Printf("\n") && written;
}
