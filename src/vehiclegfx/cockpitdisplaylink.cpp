/*
 * Fills the race part of a cockpit frame from race control's standings and moves the
 * multi-function display from page to page. The active cars are first sorted by place; the leader,
 * the neighbours, the gaps and the standings window are then all read from that one sorted list.
 * Gaps take the car ahead as their first argument, so callers decide the order before asking. Only
 * the current page is kept from one call to the next.
 */
#include "vehiclegfx/cockpitdisplaylink.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/game.h"
#include "app/services/input.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/sessionslots.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/weatherlink.h"
#include "vehicle/plugins/pluginracecontrol.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/cockpit.h"

namespace {

constexpr std::int32_t kRunning = 5;
constexpr std::int32_t kDisqualified = 3;
constexpr float kLowFuelShare = 0.05f;

// The standing is a copy taken once per fill, so sorting moves a car and its values together.
struct Car {
  const Slot* slot = nullptr;
  PluginCarStanding standing;
};

// A driver number outside the list is held to its nearest end, so -1 gives the first name; the
// list needs at least one entry.
std::string DriverName(const Slot& slot) {
  const auto& names = slot.entry.driverNames;
  const auto n = static_cast<std::size_t>(std::clamp(slot.entry.currentDriver, 0, static_cast<std::int32_t>(names.size()) - 1));
  return names[n];
}

// The gap between the cars on the road: whole laps once the car behind is
// a lap or more down, else the time between their last line crossings (the
// time since the car ahead crossed while the other has yet to).
void ComputeGap(const PluginCarStanding& ahead, const PluginCarStanding& behind, double now, float& time,
                std::int32_t& laps) {
  const std::int32_t down = ahead.laps - behind.laps;
  time = 0.0f;
  laps = 0;
  // Also taken when the lap counts contradict the places. The absolute value keeps the gap
  // positive: line crossings at 300.0 and 302.5 give 2.5 seconds.
  if (down <= 0) {
    time = std::fabs(behind.lapStartTime - ahead.lapStartTime);
  } else if (down == 1) {
    // One lap of difference may only mean that the car ahead has just crossed the line. If it
    // crossed at 300 and it is now 320, the gap is 20 seconds; once that time reaches the leading
    // car's best lap, it counts as a full lap.
    time = static_cast<float>(std::max(0.0, now - ahead.lapStartTime));
    if (ahead.bestLap > 0.0f && time >= ahead.bestLap) laps = 1;
  } else {
    // The latest crossing of the car ahead is not yet a full lap gained, so a difference of 3
    // shows as 2 laps.
    laps = down - 1;
  }
}

}  // namespace

void CockpitDisplayLink::FillRaceValues(const Slot& viewed, CockpitFrame& frame) {
  PluginRaceControl& race = Linked<PluginRaceControl>();
  const PluginSessionState session = race.Session();
  const Vehicle& car = viewed.vehicle;
  DynMan& dynMan = viewed.Manager();
  std::vector<Car> field;
  for (std::int32_t n = 0; n < dynMan.ActiveSlotCount(); ++n) {
    if (const Slot* slot = dynMan.Active(n)) field.push_back({slot, race.Standing(*slot)});
  }
  // Cars without a place get the largest key and go last; the stable sort leaves them in slot
  // order.
  std::stable_sort(field.begin(), field.end(), [](const Car& a, const Car& b) {
    const auto key = [](const Car& c) { return c.standing.place > 0 ? c.standing.place : std::numeric_limits<std::int32_t>::max(); };
    return key(a) < key(b);
  });
  const PluginCarStanding own = race.Standing(viewed);
  // Zero or less and the largest integer both mean no limit, which the frame expresses as 0.
  const bool noLimit = session.lapLimit <= 0 || session.lapLimit == std::numeric_limits<std::int32_t>::max();

  frame.raceSession = IsRaceSessionType(game.sessionType);
  frame.totalLaps = noLimit ? 0 : session.lapLimit;
  frame.cars = static_cast<std::int32_t>(field.size());
  frame.place = own.place > 0 ? own.place : frame.place;
  frame.laps = own.laps;
  frame.timeOfDay = Linked<VehicleWeather>().TimeOfDay();
  const bool running = session.phase >= kRunning;
  // Stays 0 until the session runs and the car has a lap start time, so no lap is timed from zero.
  frame.currentLap = running && own.lapStartTime > 0.0f ? static_cast<float>(session.sessionTime - own.lapStartTime) : 0.0f;
  frame.bestLap = std::max(own.bestLap, 0.0f);
  frame.sector = own.sector;
  frame.pitState = own.inPitLane ? 2 : 0;
  frame.penalty = own.penalties > 0;
  frame.disqualified = own.finishStatus == kDisqualified;
  frame.yellowFlag = session.yellowState != 0 || session.sectorFlags[std::clamp(own.sector, 0, 2)] != 0;
  // Strictly below a twentieth of the tank: with a capacity of 100 the warning starts under 5. A
  // car without a capacity never warns.
  frame.lowFuel = car.upkeep.fuelCapacity > 0.0f && car.fuel < kLowFuelShare * car.upkeep.fuelCapacity;
  frame.brakeTemperatures = car.upkeep.brakeTemperature;
  const float lapsPerLitre = car.definition.lapsPerFuel;
  // Part laps are dropped: 31 units of fuel at 0.4 laps each give 12, not 12.4.
  frame.fuelLaps = lapsPerLitre > 0.0f ? static_cast<std::int32_t>(car.fuel * lapsPerLitre) : -1;
  frame.nextPitLap = viewed.pit.NextPlannedStopLap();

  // The session's clock: time left in timed sessions, else time run.
  const bool timed = session.endTime < std::numeric_limits<float>::max() * 0.5f;
  // A test day comes first whatever its end time; a race counts down only when it has a real end
  // time.
  frame.clockKind = game.sessionType == Game::kTestDay ? 2 : (!frame.raceSession || timed) ? 1 : 0;
  frame.sessionSeconds = -1.0;
  if (running) {
    // With the end at 600 and the session at 590 this gives 10.5. The clamp below matters in a
    // race's first half second, when the value would be negative and DrawRaceInformation would
    // leave the time out.
    frame.sessionSeconds = frame.clockKind == 1 ? session.endTime - session.sessionTime + 0.5 : session.sessionTime - 0.5;
    frame.sessionSeconds = std::max(frame.sessionSeconds, 0.0);
  }

  // The session's best lap and its holder.
  const Car* fastest = nullptr;
  for (const Car& other : field) {
    // The strict comparison leaves a tie with the better placed car; cars without a lap time are
    // passed over.
    if (other.standing.bestLap > 0.0f && (fastest == nullptr || other.standing.bestLap < fastest->standing.bestLap))
      fastest = &other;
  }
  frame.bestLapHolder = fastest != nullptr ? DriverName(*fastest->slot) : "";

  // The leader, and the cars either side of the viewed one.
  const auto at = std::find_if(field.begin(), field.end(), [&](const Car& c) { return c.slot == &viewed; });
  if (!field.empty()) {
    const Car& leader = field.front();
    frame.leaderShown = frame.raceSession || leader.standing.bestLap > 0.0f;
    frame.leaderName = DriverName(*leader.slot);
    frame.leaderLaps = leader.standing.laps;
  }
  // Cleared first because the frame may still hold the neighbours of an earlier fill.
  frame.ahead = {};
  frame.behind = {};
  if (at != field.end()) {
    if (at != field.begin()) {
      const Car& other = *(at - 1);
      frame.ahead.known = true;
      frame.ahead.name = DriverName(*other.slot);
      ComputeGap(other.standing, own, session.sessionTime, frame.ahead.gapTime, frame.ahead.gapLaps);
    }
    if (at + 1 != field.end()) {
      const Car& other = *(at + 1);
      frame.behind.known = true;
      frame.behind.name = DriverName(*other.slot);
      ComputeGap(own, other.standing, session.sessionTime, frame.behind.gapTime, frame.behind.gapLaps);
    }
  }

  // The standings page: the places from the first row the display shows
  // on, the viewed car's own window of five.
  frame.standings.clear();
  const auto total = static_cast<std::int32_t>(field.size());
  const std::int32_t ownIndex = at != field.end() ? static_cast<std::int32_t>(at - field.begin()) : 0;
  // Centres the window on the viewed car where it can: index 7 of 20 starts at 5 and shows places
  // 6 to 10, while index 19 is held to 15. With fewer than five cars it starts at 0.
  const std::int32_t first = std::clamp(ownIndex - 2, 0, std::max(total - 5, 0));
  for (std::int32_t i = 0; i < std::min(total, 5); ++i) {
    const std::int32_t index = (first + i) % total;
    const Car& other = field[static_cast<std::size_t>(index)];
    CockpitStandingsRow row;
    // Taken from the position in the sorted list, so a car without a place of its own still gets a
    // number.
    row.place = index + 1;
    row.name = DriverName(*other.slot);
    row.bestLap = std::max(other.standing.bestLap, 0.0f);
    row.viewed = other.slot == &viewed;
    row.disqualified = other.standing.finishStatus == kDisqualified;
    if (frame.raceSession && !row.viewed && at != field.end()) {
      row.hasGap = true;
      row.ahead = index < ownIndex;
      if (row.ahead) {
        ComputeGap(other.standing, own, session.sessionTime, row.gapTime, row.gapLaps);
      } else {
        ComputeGap(own, other.standing, session.sessionTime, row.gapTime, row.gapLaps);
      }
    }
    frame.standings.push_back(std::move(row));
  }
}

std::int32_t CockpitDisplayLink::UpdatePage() {
  const HWInputService& input = Linked<HWInputService>();
  PlayerFileItems& items = Linked<PlayerFileItems>();
  cockpitpages::PageSettings settings{items.lcdDisplayModes.value, items.hud.value, items.hudMFD.value};
  page_ = cockpitpages::PageAfterControls(
      page_, [&input](std::int32_t control) { return input.IsControlPressed(control); }, settings);
  // The page controls may have changed this setting in the local copy, so it is written back to
  // the player file's items.
  items.hudMFD.Set(settings.hudPanel);
  return page_;
}
