#pragma once
// Steward: race control's one module. It runs every session by itself from
// load to exit: keeps the session's clock points, drives the session phase
// from waiting through reconnaissance, the grid walk, the formation lap and
// the lights to green and on to the chequered flag, owns the race
// lights, and takes its settings from the keys of the track and the mod.
//
// The machine that rules the race (offline, or the host) decides starts,
// phase changes and formation skips and sends them as vehicle messages;
// every machine, that one included, acts on them when its message queues are
// drained (racecontrolreceipts.h), so all of them pass through the same phases.
//
// Times are session-time seconds in floats; kNotSet (the largest float)
// means not set, -kNotSet done. Main thread only.
#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/services/racecontrol.h"
#include "racecontrol/caution/frozenorder.h"
#include "racecontrol/cinematics/cinematics.h"
#include "racecontrol/lights/stewardlight.h"
#include "racecontrol/results/departeddrivers.h"
#include "racecontrol/results/resultsfile.h"
#include "racecontrol/scoring/scoringsettings.h"
#include "racecontrol/standings/placetable.h"
#include "vehicle/lineorder/lineorder.h"
#include "vehicle/triggers/pitanimlist.h"

class GridFigures;
class Helicopter;
class LapSectors;
class PitBoxes;
class PitGroups;
class VehicleRules;
struct VehicleMessage;

class Steward final : public StewardService {
 public:
  // Every change of the session phase made by race control goes through
  // here, so that the trace names it.
  void EnterPhase(std::int32_t phase);
  static constexpr float kNotSet = FLT_MAX;
  static constexpr float kDone = -FLT_MAX;
  static constexpr std::int32_t kNoLapLimit = 2147483647;
  // A race time that never runs out.
  static constexpr float kNoTimeLimit = 3.062541e38f;

  // Session phases.
  enum Phase : std::int32_t {
    kWaiting = 0,
    kReconnaissance = 1,
    kGridWalkthrough = 2,
    kFormationLap = 3,
    kStartLights = 4,
    kGreenFlag = 5,
    kFullCourseYellow = 6,
    kSessionStopped = 7,
    kSessionOver = 8,
  };
  // Start types.
  enum StartKind : std::uint32_t {
    kStandingStart = 0,
    kFormationAndStanding = 1,
    kRollingStart = 2,
    kTrackDefaultStart = 3,
    kFastRollingStart = 4,
  };
  // Pit-out light states.
  static constexpr std::int32_t kPitOpen = 0;
  static constexpr std::int32_t kPitWarning = 1;
  static constexpr std::int32_t kPitClosed = 2;

  Steward();
  ~Steward() override;

  // Life cycle.
  int Setup() override;
  int Init() override;
  int Restart() override;
  void Update() override;
  void Post() override;

  bool IsSessionStarted() const;
  // The session has come to its end (the chequered flag, or the end of its
  // time) since its Restart: its results are final and may be recorded.
  bool ResultsFinal() const { return resultsFinal_; }
  // The current phase was entered by race control's own phase handling;
  // a phase set anywhere else clears it.
  bool PhaseHandled() const { return phaseHandled_; }

  // Messages: the authority's decisions (stewardmessages.cpp). The senders
  // queue a record on the local events; the Apply forms are its receipt on
  // every machine and read only payloads their receipt checked.
  void SendPhaseMessage(std::int32_t phase, float time);
  void SetPhaseFromMessage(const VehicleMessage& message);
  // Online it waits until 32 s of session time; then sends lights-on in 3 s
  // and the green 5 to 7 s after that.
  void SendStartTimes();
  void ApplyStartTimes(const VehicleMessage& message);
  void SendSkipTime(float time);
  void ApplySkipTime(const VehicleMessage& message);

  // Start-sequence helpers.
  void CheckFalseStarts();
  // Standing start after the formation: the field stands in its grid boxes
  // (or nearly all of it has for 10 s).
  bool AllCarsSettled();
  void EndCinematic();
  // Replaces the console's countdown line of the previous second by this one
  // ("<prefix>MM:SS").
  void ShowCountdown(float seconds, const char* prefix);
  // -3 any quarter hour, -2 a daytime quarter hour, 0..1439 minutes after
  // midnight; other values leave the time of day.
  void SetTimeOfDay(std::int32_t setting);
  // The first active vehicle without a finish status finishes (the menus
  // finish a session's field this way).
  void FinishNextVehicle();
  bool AllVehiclesFinished() const;
  // Offline race left by the player: the results are written once.
  void CheckEarlyResults();

  // The results file (results/stewardresults.cpp). The header is begun at
  // Init (and per session with one file per session), a section at each
  // Restart; WriteDriverResults ends the section, CloseResults files it in
  // the user's "Results" folder.
  void WriteResultsHeader();
  void WriteSessionHeader();
  void CloseResults();
  // An event line of the results file under an element name ("Score",
  // "Penalty", "Incident", "DriverChange", "Chat", "Sent", "System").
  void LogEvent(const char* name, const char* text);
  // The full path of the last results file written; "" before the first.
  const std::string& LastResultsFile() const { return results.LastResultsFile(); }
  // Why the last results file could not be written ("" when nothing failed).
  const std::string& LastResultsFailure() const { return results.LastFailure(); }

  // Lights (lights/stewardlights.cpp).
  void FindCautionLights();
  void SetCautionLights(std::int32_t state);
  void UpdateCautionLights() override;
  std::int32_t GetCautionLightState() const;
  void SendLightsMessage();
  // Replay playback only.
  void ApplyLightsMessage(const VehicleMessage& message);
  void PlayStartLightSound(std::int32_t state);
  void CreateStartLightSamples();
  void ReleaseStartLightSamples();
  // The light states a nibble of the lights message may carry.
  std::int32_t StartLightStates() const { return lightCount + 2; }
  // Whether the four light states are ones the lights can show (the pit
  // and caution lights: open, warning, closed).
  bool LightStatesInRange(std::int32_t start, std::int32_t pitIn, std::int32_t pitOut, std::int32_t caution) const {
    return start < StartLightStates() && pitIn <= kPitClosed && pitOut <= kPitClosed && caution <= kPitClosed;
  }

  // StewardService.
  void StoreSessionHistory() override;
  // The pre-race grid's figures go once the session is past its grid walk.
  void DropStartRecord() override { DestroyGridFigures(); }
  void ClearPhaseHandlingFlag() override { phaseHandled_ = false; }
  // Grid positions and who takes part for the new session; every car (-1)
  // or the one car that joined (standings/stewardstartorder.cpp).
  void OrderVehiclesForStart(std::int32_t slotId) override;
  // Entry numbers for the cars and stored results that have none.
  void AssignEntryOrder();
  void WriteDriverResults() override;
  void RenumberPlaces() override;
  // The rules record of slot 0..103 (others: 0, nothing).
  std::int32_t GetStartPosition(std::int32_t slot) const override;
  void SetStartPosition(std::int32_t slot, std::int32_t position) override;
  void SetPlace(std::int32_t slot, std::int32_t place) override;
  void ResetTiming(std::int32_t slot) override;
  std::int32_t StartType() const override { return static_cast<std::int32_t>(startType); }

  // Standings (standings/stewardstandings.cpp). The authority's frame sorts
  // the field into the place table on its ticks and tells the others.
  void UpdateStandings();
  // The car's lap distance for the running order; every car's, then the
  // timing lines' stand-in when one is attached.
  void UpdateLapPosition(VehicleRules& car);
  void UpdateLapPositions();
  // The received standings (checked by StandingsReceipts).
  void ApplyStandingsMessage(const VehicleMessage& message);
  // The slot id of the car at place index 0.. (0 first); -1 without cars.
  std::int32_t GetVehicleAtPlace(std::int32_t place) const override;
  std::int32_t GetLeaderLaps() const override;
  // The rank a car holds as it completes a lap: its place in races, its
  // place by best lap elsewhere.
  std::int32_t GetLapRank(std::int32_t slotId) const override;
  // Warm-up on the authority only: the car goes to the back of the grid.
  void MoveToBackOfGrid(std::int32_t slotId);

  // Pit boxes (grid/stewardpitboxes.cpp): logos and objects once the track
  // scene is loaded, new garage locations, the box numbers on the cars, and
  // the groups and objects forgotten at the session's end.
  void FindPitBoxObjects();
  void ReassignGarageSpots();
  void RefreshPitBoxNumbers();
  void ForgetPitBoxes();

  // The lines (lineorder/stewardlines.cpp). SetUpGrid forms the grid's two
  // lines for the race; UpdateLineOrder keeps the followed links and sends
  // the lines once a second; PlaceRollingField puts the field in its
  // rolling order when the formation lap is skipped.
  void SetUpGrid();
  void UpdateLineOrder();
  void PlaceRollingField();
  // A lap correction (class 2, type 5: slot id, signed delta) to a car's
  // laps in line; its receipt checked the sender and the ranges.
  void AdjustLineLaps(const VehicleMessage& message);

  // Full-course yellow (caution/). The authority decides each change of the
  // yellow state and sends it (SendYellowState); every machine applies it
  // with SetYellowState, which also sets the session phase and the caution
  // lights.
  static constexpr std::uint32_t kLastYellowState = 7;
  void SetYellowState(std::uint32_t state, std::int32_t argument);
  void SendYellowState(std::int32_t state, std::int32_t argument);
  // The authority's transitions; `trigger`: the track is unsafe. The vehicle
  // index is -1 (no car named).
  void UpdateYellow(bool trigger, std::int32_t vehicle);
  // Only with "Flag Rules" 2: shows the text (translated, when given), calls
  // the caution, and asks for that many laps of it when above 1.
  void RequestYellow(const char* text, std::int32_t laps);
  // The safety car has just passed the pit entry with enough caution laps.
  bool SafetyCarNearPitEntry(std::int32_t laps);
  // The field's first car may be given the green (restart and rolling start).
  bool ReadyForGreen();
  // The first lapped car of the caution line gets its lap back (authority).
  void PickLuckyDog(std::int32_t referenceLaps);
  void AwardLuckyDog(const VehicleMessage& message);
  // A lap behind the safety car has been counted (its message's receipt).
  void CountCautionLap();
  void CountLeaderLap(const VehicleRules& leader);
  // The latest time until which a car under caution runs slowly after
  // starting a lap; -1 when none. Worked out once a frame.
  void UpdateCautionSlowUntil();
  float cautionSlowUntil = -1.0f;
  // Line-order steps of the caution's restart (lineorder/stewardlines.cpp).
  bool SplitDoubleFile(std::int32_t minimumLapsLeft);
  // The caution's state at Restart: no yellow, no flagged segment.
  void ResetCaution();
  void ApplyLongestLine();

  // Incidents and track segments (caution/). Segment flags: 0 clear, 2 local
  // yellow; other values pass through the messages as they came.
  void DetectIncidents();
  void ApplySegmentFlags(const VehicleMessage& message);
  std::int32_t SegmentFlagAt(float lapDistance) const;
  std::int32_t SegmentFlagBehind(float lapDistance) const;
  std::int32_t SectorFlag(std::int32_t sector) const;
  // The figures on the grid before the start; null when there are none.
  std::unique_ptr<GridFigures> gridFigures;
  void CreateGridFigures();
  void DestroyGridFigures();
  // Animates the figures near the camera; from the formation lap on they go.
  void UpdateGridFigures(float frameTime);
  // The pit areas' per-frame crew and track-worker motion.
  void AnimatePitAreas(float frameTime);
  void PlacePitCrewsAgain() override;
  void HoldTrackWorkers() override;
  void ShowLights(const std::int32_t (&states)[4]) override;
  void ShowLiveLights() override;
  // The television helicopter of the track scene; null when it has none.
  std::unique_ptr<Helicopter> helicopter;
  void CreateHelicopter();
  void UpdateHelicopter();
  void DestroyHelicopter();

  // Session values (fields in the order the others read them).
  std::int32_t raceLapLimit = kNoLapLimit;
  float phaseStartTime = 0.0f;
  float greenTime = 0.0f;
  float phaseDeadline = kNotSet;
  float raceTimeLimit = 7200.0f;
  float wearScale = 1.0f;
  float timeScale = 1.0f;
  std::uint32_t startType = kStandingStart;
  float greenCheckMargin = 0.0f;
  float skipTime = kNotSet;
  float settleTimer = 0.0f;
  std::int32_t parcFerme = 0;
  std::int32_t blueFlags = 0;
  bool skipRequested = false;
  bool cinematicEnded = false;
  bool roadCourse = true;
  bool headlightsRequired = true;
  bool pitOrderByQualifying = false;
  bool privateQualifying = false;
  bool fastRollingStart = false;
  bool freezeOrder = false;
  std::string raceDayName = "Wednesday";
  float startTimeOfDay = 32400.0f;
  float pitSpeedLimit = 22.222221f;
  float formationSpeed = 22.222221f;
  float garageDepth = 0.0f;
  std::int32_t startLocation = 0;
  float pitOutLightDistance = 0.0f;
  bool pitExitTraffic = false;
  // What the cars read of the session's run rules: single-run mode (cars
  // of the race slots pass through one another), how far before its garage
  // spot a car driven down the pit lane lets go of the steering help, and
  // how long a car may stand still before it is retired. No setting or
  // session kind of ours changes them yet, so they keep these values.
  bool singleRunMode = false;
  float pitApproachDistance = 0.0f;
  float stuckTimeLimit = 60.0f;
  float lightsStartTime = kNotSet;
  std::int32_t lightCount = 4;
  StewardLight startLight{*this};
  StewardLight pitInLight{*this};
  StewardLight pitOutLight{*this};
  std::vector<std::unique_ptr<StewardLight>> cautionLights;
  // Track segments of about 200 m: where each ends (lap metres).
  float segmentsPerMetre = 0.0f;
  std::vector<float> segmentEnds;
  std::uint32_t yellowState = 0;
  std::int32_t yellowLaps = 5;
  std::int32_t requestedYellowLaps = 0;
  bool localYellows = true;
  bool closePits = false;
  std::int32_t pitsClosedLaps = 0;
  // The caution's own state (caution/): 1 a green restart awaited, 2 given.
  std::int32_t greenRestart = 0;
  bool luckyDogDone = false;
  bool greenWait = false;
  float cautionStartDistance = 0.0f;
  // The leader's laps and the safety car's caution laps when last looked at
  // under caution (-1: not yet).
  std::int32_t leaderCautionLaps = -1;
  std::int32_t safetyCarCautionLaps = 0;
  FrozenOrder frozenOrder;
  std::vector<std::int32_t> segmentFlags;
  std::vector<std::int32_t> previousSegmentFlags;
  float segmentBroadcastTime = -1e9f;
  float incidentCheckTime = -1.0f;
  float yellowThreshold = 1.0f;
  // The season race's "AIRaceTimeMid" (0 when absent).
  float aiRaceTimeMid = 0.0f;
  // The lines the field runs in behind the safety car or the leader.
  LineOrder lineOrder;
  float lineOrderCheckTime = -10.0f;
  bool pitBoxRefreshPending = false;
  std::int32_t startLightSoundLevel = 0;
  std::int32_t redSample = 0;
  std::int32_t greenSample = 0;
  Cinematics cinematic;
  // The mod's rule keys as Restart read them for the session.
  ScoringSettings scoring;
  PlaceTable places;
  // The animated items of the pit area, stepped every frame.
  PitAnimList pitAnimations;
  // The track's pit groups and boxes, attached by the program.
  PitGroups* pitGroups = nullptr;
  PitBoxes* pitBoxes = nullptr;
  // The lap's timing sectors over the segments, attached by the program.
  const LapSectors* lapSectors = nullptr;
  ResultsFile results;
  // Drivers who left the session, as the network session keeps them; the
  // results of sessions other than races list them (departeddrivers.h).
  std::vector<DepartedDriver> departedDrivers;

 private:
  bool resultsFinal_ = false;
  bool phaseHandled_ = false;
  // Init's and Restart's readings (stewardsettings.cpp).
  void AttachLights();
  void ReadTrackKeys();
  void ReadRestartKeys();
  void ChooseFirstSession();
  void TagTimingLines();
  void DivideTrack(float trackLength);
  // Session timing by session type (stewardtiming.cpp).
  void SetSessionTiming();
  void SetRaceTiming();
  void SetTimedSessionTiming();
  // The frame's work (stewardflow.cpp, stewardauthority.cpp).
  void SessionFlow(float now, float frameTime);
  void RaceFlow(float now);
  void ReconnaissanceFlow(float now);
  void FormationFlow(float now);
  void StartLightsFlow(float now);
  void RunningRaceFlow(float now);
  void TimedSessionFlow(float now, float frameTime);
  void PitOutTrafficLight(float now);
  void AuthorityWork(float now);
  void AuthorityRaceWork(float now);
  void AuthorityFormationWork(float now);
  void StartFormation(float now);
  void AwaitStartTimes();
};
