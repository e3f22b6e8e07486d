/*
 * Carries one championship participant between the season and its vehicle slot. ApplyToSlot seats
 * the driver before a session, RecordResult takes place and points back from the same slot
 * afterwards, and Read and Write keep the driver in the career file. OriginalGridPosition is the
 * slot number that ties these steps together, so it has to stay the same from seating to
 * recording. CurrentGridPosition is the starting place counted from 0 and changes with qualifying.
 */
#include "profile/career/seasondriver.h"

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "profile/career/career.h"
#include "profile/career/careerfiletext.h"
#include "profile/career/careernumbers.h"
#include "profile/career/scoringpoints.h"
#include "profile/content/contenttext.h"
#include "profile/content/vehicleentry.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"

void SeasonDriver::Reset() {
  // -1 marks a weekend without a result, and Write stops at the first one. The name, the vehicle
  // file and OriginalGridPosition are not cleared here; Season::Init sets them for the drivers it
  // activates.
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
  const VehicleEntry* entry = Career::InstalledVehicle(VehFile.c_str());
  return entry != nullptr ? Bounded(entry->team, maxLength) : std::string();
}

void SeasonDriver::RecordResult(std::int32_t weekend) {
  const SessionCar* car = Linked<SessionSlots>().Slot(OriginalGridPosition);
  if (car == nullptr) return;
  const std::int32_t place = car->place;
  const std::int32_t type = game.sessionType;
  if (IsQualifyingSessionType(type)) {
    // Counted from 0 here but from 1 in the slot: winning qualifying gives 0, which ApplyToSlot
    // turns back into place 1.
    CurrentGridPosition = place - 1;
    if (place == 1) PolesTaken = SaturatingAdd(PolesTaken, 1);
    SeasonPoints += GetScoringPoints(*car, -1);
  } else if (IsRaceSessionType(type)) {
    const float points = GetScoringPoints(*car, -1);
    if (weekend >= 0 && weekend < kMaxWeekends) {
      // A second race in the same weekend overwrites these two entries while SeasonPoints keeps
      // adding up, so the total can exceed the sum of FinishPoints. Qualifying points also go into
      // the total alone.
      FinishPosition[static_cast<std::size_t>(weekend)] = place;
      FinishPoints[static_cast<std::size_t>(weekend)] = points;
    }
    // A qualifying order holds for one race; the next start uses the original position unless
    // qualifying sets a new one.
    CurrentGridPosition = OriginalGridPosition;
    SeasonPoints += points;
  }
}

void SeasonDriver::ApplyToSlot(const UpgradeSelection* upgrades) const {
  if (!Active) return;
  SessionSlots& slots = Linked<SessionSlots>();
  SessionCar* car = OriginalGridPosition >= 0 && OriginalGridPosition < SessionSlots::kSlotCount
                        ? slots.Slot(OriginalGridPosition)
                        : nullptr;
  if (car == nullptr) {
    TRACE(1, "Season participant %s has no vehicle slot %d", Name.c_str(), OriginalGridPosition);
    return;
  }
  // A vehicle that is no longer installed has no list position: the slot keeps its vehicle.
  const VehicleEntry* vehicle = Career::InstalledVehicle(VehFile.c_str());
  slots.SetVehicleByIndex(*car, vehicle != nullptr ? vehicle->listIndex : -1);
  if (upgrades != nullptr) {
    car->upgrades.CopyFrom(*upgrades);
    slots.ApplyTrackVehicleConfig(*car);
  }
  // currentDriver serves as an index, so a value outside driverNames leaves the names as they are.
  if (car->currentDriver >= 0 && car->currentDriver < static_cast<std::int32_t>(SessionCar::kDriverCount))
    car->driverNames[static_cast<std::size_t>(car->currentDriver)] = Name;
  car->vehicleFile = VehFile;
  const std::int32_t position = SaturatingAdd(CurrentGridPosition, 1);
  car->SetPlace(position);
  car->startPosition = position;
  slots.SetControlKind(*car, ControlType);
}

std::int32_t SeasonDriver::Read(TextReader& reader) {
  ConfigLine line;
  std::int32_t count = 0;
  for (int kind = ReadCareerLine(reader, line); !EndsCareerBlock(kind); kind = ReadCareerLine(reader, line)) {
    ++count;
    if (kind == ConfigLine::kComment) continue;
    std::int32_t weekend = 0;
    const char* value = nullptr;
    // A numbered key ends the handling of its line even when the weekend is kMaxWeekends or more
    // or the value holds no number; that result is dropped and the entry keeps its value.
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
    // Evaluated only for its effect: the chain stops at the first key that matches, and an unknown
    // key changes nothing.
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
  written = stream.Printf("Name=\"%s\"\n", FileSafeText(Name).c_str()) && written;
  written = stream.Printf("VehFile=\"%s\"\n", FileSafeText(VehFile).c_str()) && written;
  written = stream.Printf("RCDFile=\"%s\"\n", FileSafeText(RCDFile).c_str()) && written;
  // Stops at the first weekend without a result. Positions 3, 1, -1 write "FinishPosition00=3" and
  // "FinishPosition01=1" with their points, and anything after the gap is not saved.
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
  // The empty line ends this driver's block; without it Read would run on into the next
  // participant's lines.
  return stream.Printf("\n") && written;
}
