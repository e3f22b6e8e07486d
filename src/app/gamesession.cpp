// Game's sessions: the session types, their change, the session phases and
// the results of a session that ends.
#include <algorithm>
#include <array>
#include <vector>

#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/camera.h"
#include "app/services/net.h"
#include "app/services/profile.h"
#include "app/services/racecontrol.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "app/services/vehicles.h"
#include "app/services/world.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"

namespace {

struct SessionNames {
  const char* display;
  const char* key;
};

// Indexed directly by session type, so the rows must stay in the order of Game::SessionType, 0 to
// 13. Type 6 gives "Qualify 2" for display and "Qualify2" as key.
constexpr std::array<SessionNames, 14> kSessionNames = {{
    {"Test Day", "TestDay"},
    {"Practice 1", "Practice1"},
    {"Practice 2", "Practice2"},
    {"Practice 3", "Practice3"},
    {"Practice 4", "Practice4"},
    {"Qualify 1", "Qualify"},
    {"Qualify 2", "Qualify2"},
    {"Qualify 3", "Qualify3"},
    {"Qualify 4", "Qualify4"},
    {"Warmup", "Warmup"},
    {"Race 1", "Race"},
    {"Race 2", "Race2"},
    {"Race 3", "Race3"},
    {"Race 4", "Race4"},
}};

// The message console's own colour for a message's level.
constexpr std::uint32_t kLevelColour = 0x01020304u;
constexpr std::int32_t kFormationLapMessageLevel = 3;
// Race control's start type for a lap behind the safety car and a rolling start.
constexpr std::int32_t kSafetyCarStart = 2;

bool IsPractice(std::int32_t type) { return type >= Game::kPractice1 && type <= Game::kPractice4; }
bool IsQualifying(std::int32_t type) { return type >= Game::kQualify1 && type <= Game::kQualify4; }
bool IsRace(std::int32_t type) { return type >= Game::kRace1 && type <= Game::kRace4; }
// Network states 1 and 2 count as hosting. SetSession treats 0 as offline and every other value as
// a client.
bool IsHosting(int netState) { return netState == 1 || netState == 2; }

// The active vehicles' slots in slot order.
std::vector<std::int32_t> ActiveSlots(const DynManService& dynMan) {
  std::vector<std::int32_t> slots;
  const std::int32_t count = dynMan.ActiveSlotCount();
  for (std::int32_t n = 0; n < count; ++n) slots.push_back(dynMan.ActiveSlot(n));
  return slots;
}

// Start positions 1..n in the order of the present ones, equal ones in slot order.
void CompactStartPositions(StewardService& steward, const std::vector<std::int32_t>& slots) {
  // Sorts a copy, so the caller's slot order stays as it was. The comparison reads the steward's
  // live positions, so new numbers may only be written once the sort is done. Positions 3, 7, 7
  // become 1, 2, 3.
  std::vector<std::int32_t> order = slots;
  std::stable_sort(order.begin(), order.end(), [&steward](std::int32_t a, std::int32_t b) {
    return steward.GetStartPosition(a) < steward.GetStartPosition(b);
  });
  std::int32_t next = 1;
  for (const std::int32_t slot : order) steward.SetStartPosition(slot, next++);
}

// Copies whatever the start positions are now, so it has to run after they are final.
void PlacesFromStartPositions(StewardService& steward, const std::vector<std::int32_t>& slots) {
  for (const std::int32_t slot : slots) steward.SetPlace(slot, steward.GetStartPosition(slot));
}

// Every active vehicle back to its start spot; a computer-driven car is told
// whether it stands in its garage spot.
void ReturnToStartSpots(DynManService& dynMan) {
  for (const std::int32_t slot : ActiveSlots(dynMan)) {
    // The garage question is put only for control kind 1; vehicles of any other kind pass false.
    const bool inGarage = dynMan.ControlKind(slot) == 1 && dynMan.IsInGarageSpot(slot);
    dynMan.ReturnToStartSpot(slot, inGarage);
  }
}

}  // namespace

const char* SessionName(std::int32_t type, bool displayForm) {
  // Negative types and 14 upwards end here, before the table is indexed.
  if (type < 0 || type >= static_cast<std::int32_t>(kSessionNames.size())) return "Unknown";
  const SessionNames& names = kSessionNames[static_cast<std::size_t>(type)];
  return displayForm ? names.display : names.key;
}

void Game::SaveSessionResults() {
  if (state != kRestart && state != kRun) return;
  Linked<ReplayService>().SaveSessionReplay(false);
  Linked<StewardService>().WriteDriverResults();
  Linked<PlayerFileService>().UpdateCareerTrackStats();
}

void Game::SetSession(std::int32_t type) {
  // Must come first: the results have to be saved while sessionType still names the session that
  // ends.
  SaveSessionResults();
  const std::int32_t previous = sessionType;
  const int netState = Linked<NetCommService>().GetState();
  const bool hosting = IsHosting(netState);
  if (netState == 0) {
    Linked<StewardService>().StoreSessionHistory();
    // Offline, entering practice 2-4, or going from any practice to the first qualifying,
    // renumbers the places. Otherwise leaving a qualifying or race session records its result. So
    // 3 to 5 renumbers, 5 to 6 records, and 4 to 9 does neither.
    if ((type >= 2 && type <= kPractice4) || (IsPractice(previous) && type == kQualify1)) {
      Linked<StewardService>().RenumberPlaces();
    } else if (IsQualifying(previous) || IsRace(previous)) {
      Linked<PlayerFileService>().RecordSessionResult();
    }
  } else if (hosting) {
    Linked<StewardService>().StoreSessionHistory();
  }

  // Everything above runs with the old type in place, everything below with the new one.
  sessionType = type;
  // Goes through SetSessionPhase instead of setting the field, so that in state kRun the cars also
  // return to their start spots.
  if (sessionPhase != 0) SetSessionPhase(0);

  const std::vector<std::int32_t> slots = ActiveSlots(Linked<DynManService>());
  if (netState == 0) {
    if ((networkRole & 1) != 0) Linked<StewardService>().OrderVehiclesForStart(-1);
    // Closing the gaps first makes the places run from 1 to the number of active cars.
    if (IsRace(type)) {
      CompactStartPositions(Linked<StewardService>(), slots);
      PlacesFromStartPositions(Linked<StewardService>(), slots);
    }
  } else {
    // With a network only a host works out the order. For a race it sends that order and a client
    // applies the one received; then both derive the places from the start positions in the same
    // way.
    if (hosting) Linked<StewardService>().OrderVehiclesForStart(-1);
    if (IsRace(type)) {
      TRACE(2, "Multiplayer mode: setting vehicle places for RACE");
      if (hosting) {
        Linked<NetCommService>().SendStartingOrder();
      } else {
        Linked<NetCommService>().ApplyServerStartingOrder();
      }
      PlacesFromStartPositions(Linked<StewardService>(), slots);
      for (const std::int32_t slot : slots) Linked<DynManService>().AssignGarageLocation(slot);
    }
  }

  Linked<PlayerFileService>().LoadRaceLengths();
  // Covers the test day and all practices (types 0-4), whatever the network state.
  if (type < kQualify1) Linked<NetCommService>().ApplyServerSetupRules();
  if (type == kPractice1) {
    // A new weekend: the regular slots' timing, active or not (not the safety car's).
    for (std::int32_t slot = 0; slot < DynManService::kSlotCount; ++slot) Linked<StewardService>().ResetTiming(slot);
    Linked<WeatherService>().ClearWeekendFlags();
  }
  Linked<VidManService>().SetSessionClock(0.0);
}

void Game::SetSessionPhase(std::int32_t phase) {
  sessionPhase = phase;
  // Phases 0, 1 and 2 keep the start record; any other value drops it.
  if (phase != 0 && phase != 1 && phase != 2) Linked<StewardService>().DropStartRecord();
  Linked<StewardService>().ClearPhaseHandlingFlag();
  // In any other state the phase is only stored and the steward's record, flag and lights are
  // updated; no car is moved.
  if (state == kRun) {
    switch (phase) {
      case 0:
      case 2:
      case 4:
        ReturnToStartSpots(Linked<DynManService>());
        break;
      case 3: {
        if (Linked<PlayerFileService>().ReconTimerShown())
          Linked<OnScreenService>().AddMessage(textTable.Translate("Begin Formation Lap"), kFormationLapMessageLevel, kLevelColour);
        for (const std::int32_t slot : ActiveSlots(Linked<DynManService>())) Linked<AIDatabaseService>().ResetPathState(slot, -1);
        if (Linked<StewardService>().StartType() == kSafetyCarStart) {
          // Only a machine with bit 0 of networkRole set begins the safety car's run and resets
          // its path. A client (role 2) just marks the run as active.
          if ((networkRole & 1) != 0) {
            Linked<DynManService>().BeginSafetyCarRun(false);
            Linked<AIDatabaseService>().ResetPathState(DynManService::kSafetyCarSlot, -1);
          }
          Linked<DynManService>().SetSafetyCarRunActive(true);
        }
        ReturnToStartSpots(Linked<DynManService>());
        break;
      }
      default:
        break;
    }
  }
  Linked<StewardService>().UpdateCautionLights();
}

bool Game::IsSessionSkipped() {
  PlayerFileService& playerFile = Linked<PlayerFileService>();
  // With settings type 4 no session is ever skipped, whatever the switches say.
  if (playerFile.GetSettingsType() == 4) return false;
  const PlayerFileService::SessionSwitches switches = playerFile.GetSessionSwitches();
  const std::int32_t type = sessionType;
  // Practice 1-4 map to switches 0-3, so type 3 reads runPractice[2].
  if (IsPractice(type)) return !switches.runPractice[type - kPractice1];
  // The setting is a count: with two qualifying sessions, type 7 needs 7 - 5 + 1 = 3 and is
  // skipped, while type 6 needs 2 and is run.
  if (IsQualifying(type)) return switches.qualifyingSessions < type - kQualify1 + 1;
  if (type == kWarmup) {
    const bool anyPractice = std::any_of(std::begin(switches.runPractice), std::end(switches.runPractice),
                                         [](bool run) { return run; });
    // A host with no practice and no qualifying switched on keeps the warm-up, even when its own
    // switch is off.
    if (IsHosting(Linked<NetCommService>().GetState()) && !anyPractice && switches.qualifyingSessions == 0) return false;
    return !switches.runWarmup;
  }
  // Counts like qualifying, but starts above kRace1, so the first race is never skipped, even with
  // a count of 0. The test day and unknown types fall through to false as well.
  if (type > kRace1 && type <= kRace4) return switches.raceSessions < type - kRace1 + 1;
  return false;
}
