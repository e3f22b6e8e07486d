/*
 * Runs race control's life cycle and its frame, and gives other modules access to the cars' rules
 * records. Init prepares the lights, pit boxes, sounds, helicopter and results file; Restart sets
 * the state of a session; Update advances it; Post writes the results and lets everything go.
 * Within a frame the session flow runs on every machine and the authority's decisions follow it,
 * both with the same clock value. Phase changes made here pass through EnterPhase, which also
 * records that race control handled them. The remaining helpers serve the start sequence, the
 * finish and the early writing of results.
 */
#include "racecontrol/steward.h"

#include <cstdio>

#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/randgenerator.h"
#include "foundation/base/trace.h"
#include "app/services/vehicles.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/gridfigures/gridfigures.h"
#include "racecontrol/helicopter/helicopter.h"
#include "racecontrol/rules/renumberplaces.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/session/stewardnotices.h"
#include "vehicle/slots/slot.h"

namespace {

bool IsRace(std::int32_t type) { return type >= Game::kRace1 && type <= Game::kRace4; }

std::string CountdownText(float seconds, const char* prefix) {
  // The fraction is cut off and minutes are not turned into hours: 3725.9 s reads 62:05.
  const int whole = static_cast<int>(seconds);
  char text[96];
  std::snprintf(text, sizeof text, "%s%02d:%02d", prefix != nullptr ? prefix : "", whole / 60, whole % 60);
  return text;
}

}  // namespace

Steward::Steward() : StewardService("Steward") {}

Steward::~Steward() = default;

// The trigger names the track's scene refers to, with the vehicles'
// callbacks the program gave, are registered on every pass.
int Steward::Setup() {
  pitBoxRefreshPending = false;
  return StewardService::Setup();
}

int Steward::Init() {
  Entered("Init");
  AttachLights();
  ReadTrackKeys();
  // The program loads the track scene before the Steward starts.
  FindPitBoxObjects();
  CreateStartLightSamples();
  CreateHelicopter();
  WriteResultsHeader();
  return 0;
}

int Steward::Restart() {
  Entered("Restart");
  ReadRestartKeys();
  resultsFinal_ = false;
  places.Reset();
  if (helicopter) helicopter->Restart();
  SetSessionTiming();
  // The garage spots are dealt out again before RefreshPitBoxNumbers below, so the numbers on the
  // cars match their new spots.
  if (IsRace(game.sessionType) && pitOrderByQualifying) ReassignGarageSpots();
  if (Linked<ReplayService>().GetState() != ReplayService::kPlaying) WriteSessionHeader();
  RefreshPitBoxNumbers();
  startLightSoundLevel = 0;
  UpdateCautionLights();
  return 0;
}

void Steward::Update() {
  // These two come before the early return because they are also needed while the game is paused
  // or a replay plays: the player can leave from a pause, and the helicopter follows the replay.
  CheckEarlyResults();
  UpdateHelicopter();
  if (game.paused || Linked<ReplayService>().GetState() == ReplayService::kPlaying) return;
  VidManService& vidMan = Linked<VidManService>();
  const float now = static_cast<float>(vidMan.SessionClock());
  SessionFlow(now, static_cast<float>(vidMan.FrameTime()));
  UpdateGridFigures(static_cast<float>(vidMan.FrameTime()));
  AnimatePitAreas(static_cast<float>(vidMan.FrameTime()));
  UpdateCautionSlowUntil();
  pitAnimations.Update(static_cast<float>(vidMan.FrameTime()));
  if ((game.networkRole & 1) != 0) AuthorityWork(now);
  // A pending refresh is kept until the monitor is showing, however many frames that takes.
  if (pitBoxRefreshPending && Linked<OptionsService>().monitorMode) RefreshPitBoxNumbers();
}

// The order matters: the drivers' results go into the file before it is closed, and before the
// rules records are taken from the slots.
void Steward::Post() {
  Entered("Post");
  WriteDriverResults();
  CloseResults();
  DestroyHelicopter();
  DestroyGridFigures();
  cinematic.Reset();
  cautionLights.clear();
  for (Slot* slot : FieldVehicles().Active()) FieldVehicles::ClearRules(*slot);
  ForgetPitBoxes();
  ReleaseStartLightSamples();
}

void Steward::CreateHelicopter() {
  SceneInstance* instance = Linked<SceneEngineService>().FindTrackInstance(Helicopter::kInstanceName);
  // A track without the object leaves the pointer null, which the other helicopter methods and
  // Restart test for.
  if (instance == nullptr) return;
  helicopter = std::make_unique<Helicopter>();
  helicopter->Create(instance);
}

// The flight follows the replay's clock while a replay plays.
void Steward::UpdateHelicopter() {
  if (!helicopter) return;
  ReplayService& replay = Linked<ReplayService>();
  const double time =
      replay.GetState() == ReplayService::kPlaying ? replay.GetTime() : Linked<VidManService>().SessionClock();
  helicopter->Update(static_cast<float>(time));
}

void Steward::DestroyHelicopter() {
  if (helicopter) helicopter->Release();
  helicopter.reset();
}

// Compares by order, so yellow, a stopped session and a finished one count as started too.
bool Steward::IsSessionStarted() const { return game.sessionPhase >= kGreenFlag; }

void Steward::EnterPhase(std::int32_t phase) {
  TRACE(2, "Session phase %d at %.1f s", phase, Linked<VidManService>().SessionClock());
  game.SetSessionPhase(phase);
  // Set after SetSessionPhase, so that a clearing of the flag during that call does not last.
  // resultsFinal_, by contrast, stays set until the next Restart.
  phaseHandled_ = true;
  if (phase == kSessionOver) resultsFinal_ = true;
}

void Steward::StartFormation(float now) {
  phaseStartTime = now;
  greenTime = now;
  phaseDeadline = kNotSet;
  EnterPhase(kFormationLap);
}

// The times are set to the largest float, which the session clock never reaches, so nothing falls
// due until real times arrive.
void Steward::AwaitStartTimes() {
  lightsStartTime = kNotSet;
  phaseStartTime = kNotSet;
  greenTime = kNotSet;
  phaseDeadline = kNotSet;
  EnterPhase(kStartLights);
}

void Steward::CheckFalseStarts() {
  for (Slot* slot : FieldVehicles().Active())
    if (FieldVehicles::DrivenHere(*slot)) FieldVehicles::CheckFalseStart(*slot);
}

namespace {

constexpr float kSettledSpeed = 1.0f;

}  // namespace

// Nothing counts during the first 20 s of the phase. After that the field is settled at once when
// no car is out of place, which includes an empty field. Otherwise a quarter of the cars at most
// may be out of place, all of them standing, for more than 10 s in a row.
bool Steward::AllCarsSettled() {
  const float now = static_cast<float>(Linked<VidManService>().SessionClock());
  if (now < phaseStartTime + 20.0f) return false;
  // The timer is cleared up front and put back only on the last path, so a single frame with too
  // many or moving cars restarts the 10 s.
  const float held = settleTimer;
  settleTimer = 0.0f;
  const std::vector<Slot*> field = FieldVehicles().Active();
  std::int32_t outOfPlace = 0;
  bool outOfPlaceMoving = false;
  for (Slot* slot : field) {
    if (FieldVehicles::LinedUp(*slot)) continue;
    ++outOfPlace;
    outOfPlaceMoving = outOfPlaceMoving || FieldVehicles::HorizontalSpeed(*slot) > kSettledSpeed;
  }
  if (outOfPlace == 0) return true;
  // The division drops the fraction: 20 or 23 cars allow 5 out of place, while a field of 3 allows
  // none.
  if (outOfPlace > static_cast<std::int32_t>(field.size()) / 4 || outOfPlaceMoving) return false;
  settleTimer = held + static_cast<float>(Linked<VidManService>().FrameTime());
  return settleTimer > 10.0f;
}

void Steward::EndCinematic() {
  // The flag makes later calls do nothing, so the camera is not pulled back to the driving view a
  // second time.
  if (cinematicEnded) return;
  cinematicEnded = true;
  cinematic.Stop();
  const Slot* player = FieldVehicles().Player();
  CamManService& camMan = Linked<CamManService>();
  if (player != nullptr && player->ControlKind() == 0 && !camMan.InDrivingSetup()) camMan.ResetDrivingView();
}

void Steward::ShowCountdown(float seconds, const char* prefix) {
  // The old line is found by its text, so it must be built exactly as it was a second ago. With
  // 9.4 s left, "00:11" is removed and "00:10" shown.
  Linked<OnScreenService>().RemoveMessage(CountdownText(seconds + 2.0f, prefix).c_str());
  ShowNotice(CountdownText(seconds + 1.0f, prefix).c_str());
}

void Steward::SetTimeOfDay(std::int32_t setting) {
  constexpr float kQuarterHour = 900.0f;
  if (setting == -3) {
    // The 96 quarter hours of a day run from 0 to 85500 s, which is 23:45. The daytime choice
    // below takes numbers 32 to 63, so 08:00 to 15:45.
    startTimeOfDay = static_cast<float>(randGenerator.Next() % 96) * kQuarterHour;
  } else if (setting == -2) {
    startTimeOfDay = static_cast<float>(randGenerator.Next() % 32 + 32) * kQuarterHour;
  } else if (setting >= 0 && setting <= 1439) {
    startTimeOfDay = static_cast<float>(setting) * 60.0f;
  }
}

// Finishes one car per call, in the order of the active list; a caller repeats it until
// AllVehiclesFinished holds. With all finished it does nothing.
void Steward::FinishNextVehicle() {
  for (Slot* slot : FieldVehicles().Active()) {
    if (FieldVehicles::HasFinishStatus(*slot)) continue;
    FieldVehicles::GiveFinishStatus(*slot);
    return;
  }
}

// An empty field counts as finished, which ends a loop over FinishNextVehicle at once.
bool Steward::AllVehiclesFinished() const {
  for (const Slot* slot : FieldVehicles().Active())
    if (!FieldVehicles::HasFinishStatus(*slot)) return false;
  return true;
}

// Writes the results once: the menus keep the flag until the next session.
void Steward::CheckEarlyResults() {
  const std::int32_t phase = game.sessionPhase;
  // The start lights phase is left out on purpose of the test: the formation lap and the phases
  // from green to session over qualify, phase 4 between them does not.
  if (!IsRace(game.sessionType) || !(phase == kFormationLap || (phase >= kGreenFlag && phase <= kSessionOver))) return;
  if (Linked<NetCommService>().GetState() != 0 || Linked<ReplayService>().GetState() == ReplayService::kPlaying) return;
  OptionsService& options = Linked<OptionsService>();
  if (options.exitState == 1 || options.exitState == 2 || !options.exitChosen || options.monitorMode) return;
  // Update calls this in every frame, so without the flag the results would be saved again each
  // time while the exit is under way.
  if (options.resultsWritten) return;
  game.SaveSessionResults();
  options.resultsWritten = true;
}

void Steward::RenumberPlaces() { ::RenumberPlaces(); }

namespace {

// The range is checked before the lookup, so the accessors below can take any number: a slot out
// of range or without a record reads as 0, and writes to it are dropped.
VehicleRules* SlotRulesRecord(std::int32_t slot) {
  return slot >= 0 && slot < DynManService::kSlotCount ? Linked<VehicleRulesFactory>().Find(slot) : nullptr;
}

}  // namespace

std::int32_t Steward::GetStartPosition(std::int32_t slot) const {
  const VehicleRules* rules = SlotRulesRecord(slot);
  return rules != nullptr ? rules->gridPosition : 0;
}

void Steward::SetStartPosition(std::int32_t slot, std::int32_t position) {
  if (VehicleRules* rules = SlotRulesRecord(slot)) rules->gridPosition = position;
}

void Steward::SetPlace(std::int32_t slot, std::int32_t place) {
  if (VehicleRules* rules = SlotRulesRecord(slot)) rules->SetPlace(place);
}

void Steward::ResetTiming(std::int32_t slot) {
  if (VehicleRules* rules = SlotRulesRecord(slot)) rules->ResetTiming();
}
