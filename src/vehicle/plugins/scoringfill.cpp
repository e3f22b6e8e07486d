// The scoring records of the plugin feed: the session header and one record
// per car.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/files/filenames.h"
#include "profile/content/seasonraces.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/links/weatherlink.h"
#include "vehicle/plugins/pluginfeed.h"
#include "vehicle/plugins/pluginpose.h"
#include "vehicle/plugins/plugingaps.h"
#include "vehicle/plugins/pluginracecontrol.h"
#include "vehicle/plugins/plugintext.h"
#include "vehicle/slots/slot.h"

namespace {

// 2^31: the end time of a session without a time limit.
constexpr float kNoEndTime = 2147483648.0f;
// Upper bound for the start lights sent out. The count is clamped to 0..5 before it is narrowed to
// a byte, so 7 goes out as 5 and -1 as 0.
constexpr std::int32_t kMaxStartLightCount = 5;

// The steward's end time in whole seconds (halves to even), at most 2^31;
// NaN reads as no limit.
float PluginEndTime(float endTime) {
  // The test is negated because NaN fails every comparison. Written as endTime >= kNoEndTime it
  // would let NaN through to the rounding.
  if (!(endTime < kNoEndTime)) return kNoEndTime;
  // In the default rounding mode 90.5 becomes 90 and 91.5 becomes 92.
  return std::nearbyint(endTime);
}

// Rules sectors 0, 1, 2 as 1, 2, 0; anything else as 0.
std::uint8_t PluginSector(std::int32_t sector) {
  // The range test has to come before the modulo: without it a sector of 3 would come out as 1.
  return sector >= 0 && sector <= 2 ? static_cast<std::uint8_t>((sector + 1) % 3) : 0;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
std::int16_t ToInt16(std::int32_t value) {
  return static_cast<std::int16_t>(
      std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

// Clears the record first, so text fields are zero past their terminator and the car count comes
// straight from the dynamics manager's active count.
void PluginFeed::FillScoringHeader(PluginScoringSession& out) {
  out = {};
  const PluginSessionState session = Linked<PluginRaceControl>().Session();
  std::string track;
  // The field's size is passed as the limit, and CopyPluginText still cuts to one less than the
  // field to keep room for the terminator.
  GetSeasonRaceTrackName(track, sizeof out.trackName);
  CopyPluginText(out.trackName, track);
  out.sessionType = game.sessionType;
  out.sessionTime = static_cast<float>(session.sessionTime);
  out.endTime = PluginEndTime(session.endTime);
  out.lapLimit = session.lapLimit;
  out.lapLength = Linked<TrackPath>().LapLength();
  out.vehicleCount = dynMan_.activeCount;
}

// Clears the record and then fills only what is known. A car without a waypoint or without lap
// records therefore reports zeros in those fields, not values from an earlier call.
void PluginFeed::FillVehicleScoring(Slot& slot, PluginVehicleScoring& out) {
  out = {};
  PluginRaceControl& race = Linked<PluginRaceControl>();
  const PluginCarStanding standing = race.Standing(slot);
  CopyPluginText(out.driverName, slot.entry.CurrentDriverName());
  CopyPluginText(out.vehicleName, slot.vehicleName);
  out.laps = ToInt16(standing.laps);
  out.sector = PluginSector(standing.sector);
  out.finishStatus = static_cast<std::uint8_t>(standing.finishStatus);
  Vehicle& car = slot.vehicle;
  out.lapDistance = car.GetLapDistance();
  if (const TrackWaypoint* waypoint = Linked<TrackPath>().Waypoint(car.cachedWaypoint)) {
    // The offset is the car's distance from the waypoint projected on its lateral vector, and its
    // sign picks the edge. An offset of -2 with a left width of 6 gives an outer edge of -6; an
    // offset of exactly 0 counts as the right side.
    out.lateralOffset = (car.position - waypoint->position).Dot(waypoint->lateral);
    out.outerEdge = out.lateralOffset >= 0.0f ? waypoint->rightWidth : -waypoint->leftWidth;
  }
  out.bestSector1 = standing.bestSector1;
  out.bestSector2 = standing.bestSector2;
  out.bestLap = standing.bestLap;
  const std::int32_t entries = race.LapRecordCount(slot);
  // Lap records are indexed by laps done, so the last finished lap is one below the count. With
  // laps at 3 and four records, record 2 fills the last lap and record 3 the current one. With
  // laps at 0 the index is -1 and the last-lap fields stay zero.
  const std::int32_t previous = standing.laps - 1;
  if (previous >= 0 && previous < entries) {
    const PluginLapRecord lap = race.LapRecord(slot, previous);
    out.lastSector1 = lap.sector1;
    out.lastSector2 = lap.sector2;
    out.lastLap = lap.lapTime;
  }
  // The running lap may have no record yet. When laps equals the record count, the current sectors
  // stay zero and nothing is read past the end.
  if (standing.laps >= 0 && standing.laps < entries) {
    const PluginLapRecord lap = race.LapRecord(slot, standing.laps);
    out.currentSector1 = lap.sector1;
    out.currentSector2 = lap.sector2;
  }
  out.pitStops = ToInt16(standing.pitStops);
  out.penalties = ToInt16(standing.penalties);
}

// FillVehicleScoring clears and writes only the nested scoring part, so the fields around it are
// filled here. The caller supplies the leader; null leaves both leader gaps at zero.
void PluginFeed::FillVehicleScoringExtended(Slot& slot, const Slot* leader, PluginVehicleScoringExtended& out) {
  out = {};
  FillVehicleScoring(slot, out.scoring);
  const PluginCarStanding standing = Linked<PluginRaceControl>().Standing(slot);
  out.isPlayer = slot.IsPlayerVehicle();
  out.control = static_cast<std::uint8_t>(slot.ControlKind());
  out.inPits = standing.inPitLane;
  out.place = static_cast<std::uint8_t>(standing.place);
  CopyPluginText(out.vehicleClass, slot.classText);
  PluginGaps& gaps = Linked<PluginGaps>();
  // The standing names the car ahead by slot id. The lookup can give null or an empty slot
  // (control kind -1), and both leave the gap to the next car at zero.
  const Slot* ahead = dynMan_.GetSlot(standing.carAhead);
  struct Gap {
    float time = 0.0f;
    std::int32_t laps = 0;
  };
  // Both gaps are measured from the given front car back to this slot, so the argument order to
  // ComputeGap matters.
  const auto behind = [&](const Slot& front) {
    Gap gap;
    gaps.ComputeGap(front, slot, gap.time, gap.laps);
    return gap;
  };
  if (ahead != nullptr && ahead->ControlKind() != -1) {
    const Gap gap = behind(*ahead);
    out.timeBehindNext = gap.time;
    out.lapsBehindNext = gap.laps;
  }
  if (leader != nullptr) {
    const Gap gap = behind(*leader);
    out.timeBehindLeader = gap.time;
    out.lapsBehindLeader = gap.laps;
  }
  out.lapStartTime = standing.lapStartTime;
  PutPose(slot.vehicle, out);
  out.angularAcceleration = AngularAcceleration(slot.vehicle);
}

// Unlike the other fills, this one does not clear the record. Fields it skips keep what the caller
// left in them, so the caller must clear the record beforehand if it wants zeros.
void PluginFeed::FillScoringHeaderExtended(PluginScoringHeaderExtended& out) {
  const PluginSessionState session = Linked<PluginRaceControl>().Session();
  out.phase = static_cast<std::uint8_t>(session.phase);
  out.yellowState = static_cast<std::uint8_t>(session.yellowState);
  for (int s = 0; s < 3; ++s) out.sectorFlags[s] = static_cast<std::uint8_t>(session.sectorFlags[s]);
  out.startLight = static_cast<std::uint8_t>(session.startLight);
  out.startLightCount = static_cast<std::uint8_t>(std::clamp(session.startLightCount, 0, kMaxStartLightCount));
  VehicleProfile& profile = Linked<VehicleProfile>();
  out.inRealtime = !profile.MenuShown();
  CopyPluginText(out.playerName, profile.DisplayName());
  const std::string fileName = profile.PlayerFileName();
  // An empty file name leaves playerFileName untouched. Otherwise the name is escaped first and
  // cut to the field afterwards.
  if (!fileName.empty()) CopyPluginText(out.playerFileName, EscapeFileName(fileName));
  VehicleWeather& weather = Linked<VehicleWeather>();
  out.darkness = weather.ShownDarkness();
  out.rain = weather.Rain();
  out.ambientTemperature = weather.AirTemperature();
  out.trackTemperature = weather.TrackTemperature();
  out.onPathWetness = weather.PathWetness();
  out.offPathWetness = weather.OffPathWetness();
}
