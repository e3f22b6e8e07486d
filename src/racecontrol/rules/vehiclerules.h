#pragma once
// VehicleRules: everything race control knows about one car in the session
// and across the sessions of a race weekend: laps and lap records, sector and
// lap validity, place, finish status, penalties, fines, the drivers, and the
// bookkeeping of the conduct rules. One per vehicle slot (0..104), made with
// the slot by VehicleRulesFactory; the fields the session code shares are
// those of CarRules.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "vehicle/slots/laprecord.h"
#include "racecontrol/rules/penaltyentry.h"
#include "vehicle/slots/slotrules.h"

class Slot;
class VehicleRulesFactory;
struct FollowedCar;
struct VehicleMessage;

class VehicleRules : public SlotRules {
 public:
  static constexpr std::int32_t kMaxPenalties = 6;
  static constexpr std::int32_t kPitLapCount = 10;
  static constexpr std::int32_t kBlueFlagSlots = 104;
  static constexpr float kLowestFloat = -3.4028235e38f;

  // Race states.
  static constexpr std::int32_t kFormationLap = 3;
  static constexpr std::int32_t kRacing = 5;
  static constexpr std::int32_t kReleasedAtGreen = 9;
  static constexpr std::int32_t kUnderCaution = 10;
  // The computer driver's event of a caution mode change.
  static constexpr std::int32_t kCautionModeEvent = 7;
  static constexpr std::int32_t kNoFollowedCar = 2147483647;
  static constexpr std::int32_t kEnteredCaution = -99;
  static constexpr std::int32_t kNoLinePosition = -2;
  // Lap validity.
  static constexpr std::int32_t kNoLapStarted = 0;
  static constexpr std::int32_t kLapDoesNotCount = 1;
  static constexpr std::int32_t kLapCounts = 2;
  // Finish status.
  static constexpr std::int32_t kNotFinished = 0;
  static constexpr std::int32_t kFinished = 1;
  static constexpr std::int32_t kRetired = 2;
  static constexpr std::int32_t kDisqualified = 3;

  // Message types of class 3.
  static constexpr int kRulesClass = 3;
  static constexpr int kRetireType = 16;
  static constexpr int kUnretireType = 17;
  static constexpr int kDisqualifyType = 18;
  static constexpr int kRetireLength = 5;

  // `owner` may be null (a record without a slot, as the results reader
  // keeps them).
  explicit VehicleRules(Slot* owner = nullptr, VehicleRulesFactory* maker = nullptr);
  ~VehicleRules() override;
  VehicleRules(const VehicleRules&) = delete;
  VehicleRules& operator=(const VehicleRules&) = delete;

  // The owning slot's id (the kept slot id for a record without a slot).
  std::int32_t SlotId() const;

  void Clear() override;
  void InitSession() override;
  void ResetTiming() override;
  void ResetForVehicle() override;
  // The conduct fields back to start; before that, in sessions up to the
  // warm-up, a player or AI car's current lap stops counting.
  void ResetConduct() override;

  // Lap records: a lap outside 0..capacity-1 is ignored by the setters and
  // answered with -1 by the getters. GetLapTime answers only for completed
  // laps (below lapsCompleted); GetLapStartTime includes the current one.
  float GetLapTime(std::int32_t lap) const override;
  void SetLapTime(std::int32_t lap, float time) override;
  std::int32_t LapCapacity() const override { return static_cast<std::int32_t>(laps.size()); }
  bool LedLap(std::int32_t lap) const override;
  std::int32_t LineLaps() const override { return lineLaps; }
  float GetLapStartTime(std::int32_t lap) const;
  // A record of the lap array; null outside it.
  LapRecord* Lap(std::int32_t lap);
  const LapRecord* Lap(std::int32_t lap) const;
  void SetLapRecord(std::int32_t lap, const LapRecord& record) override;
  // The pending penalties of the drive-through kind.
  std::int32_t CountDriveThrus() const override;
  // The parc-fermé tyre rule holds against the stops the car has made.
  std::int32_t ParcFermeCount() const override { return pitStops; }

  // The car's fuel as a share of its tank, x 255 rounded (kNoFuel without a
  // car or a tank).
  std::uint8_t FuelByte() const;
  // A timing line reported the fuel: the current lap keeps the lowest.
  void NoteLapFuel(std::uint8_t fuel);

  // The timed lap begins at session time t.
  void StartTimedLap(float t);
  void SetPlace(std::int32_t p) { place = p; }
  // Notes the current lap in the first free pit-lap entry (none when all
  // ten are used).
  void RecordPitLap();
  // Outside races a counting lap stops counting while the slot's car is in
  // the pit lane.
  void InvalidateLapInPits();
  // Race sessions only: the car leaves the line order, then a retire (or
  // un-retire) record is queued on the local events.
  void SetRetired(bool retired) override;
  // The received retire (type 16) or un-retire (type 17) record; the caller
  // checked its sender and ranges (HandleRulesMessage).
  void HandleRetireMessage(const VehicleMessage& message);
  void HandleDisqualifyMessage();
  // Fills the record from a received scoring record (class 5, type 3; see
  // scoringrecord.h); a payload too short for one changes nothing.
  void ReadScoringRecord(const VehicleMessage& message);

  // Penalties (penalties/vehiclerulespenalties.cpp). Offence texts are keys
  // of the text table; a null text shows nothing.
  static constexpr int kPenaltyClass = 2;
  static constexpr int kPenaltyType = 8;
  static constexpr int kLivePenaltyType = 9;
  static constexpr int kServeType = 10;
  static constexpr int kLiveServeType = 11;
  void Warn(const char* offence);
  void Fine(const char* offence, float amount);
  // Shows the notice to the local player and queues the penalty record
  // (nothing at all once the car has finished, retired or been disqualified).
  void ShowPenaltyNotice(const char* offence, std::int32_t kind, std::int32_t seconds, std::int32_t lapsToDeduct,
                         bool live);
  // The received penalty record (its sender and kind checked by the
  // receiver); the new count, or 0 while a Stop/Go is pending.
  std::int32_t AssignPenalty(const VehicleMessage& message, bool live);
  // Queues the serve record for the first pending penalty of that kind and
  // answers its seconds; 0 and nothing queued when none is pending.
  std::int32_t ServePenaltyOfKind(std::int32_t kind, bool live);
  void ServePenalty(const VehicleMessage& message, bool live);
  bool HasPendingPenalty(std::int32_t kind) const;
  // Removes the first pending penalty of that kind (none: unchanged).
  void RemovePenaltyOfKind(std::int32_t kind);
  void Disqualify(const char* offence);
  void PenalizeLappingUnderYellow(std::int32_t laps);
  void PenalizePassingUnderYellow(const char* offence, float sessionTime);
  // At the start/finish line of a race: the countdown of every pending
  // penalty and the rule for those left unserved at the finish.
  void CountDownPenalties();

  // Timing lines (timing/vehiclerulestiming.cpp). Lines: 0 start/finish,
  // 1 and 2 the sector lines.
  static constexpr int kTimingLineType = 6;
  // The car touched a line at session time t.
  void DetectLineCrossing(std::int32_t line, float t);
  void OnTimingLine(std::int32_t line, float t) override { DetectLineCrossing(line, t); }
  // a: the time for the line (-1: the lap does not count); b: the session
  // time of the crossing; d: lapsCompleted before it (-1 unknown).
  void CrossTimingLine(float a, float b, std::int32_t line, std::int32_t d);
  void SetFinished() override;
  // Caution mode on (race state 10, the caution fields afresh) or off (back
  // to racing); the computer driver hears of each change.
  void SetCautionMode(bool on);
  // The local player's conduct in the lines (mode 0 every rules step, 1 at
  // the green, 2 at the finish, 3 at the pit entry under caution).
  void CheckYellowConduct(float step, std::int32_t mode);
  // Whom the player's car follows (slot id; -1 the safety car), shown when
  // it changed or when forced.
  void LineMessage(std::int32_t followedId, bool force);
  void LineMessage(std::int32_t followedId) override { LineMessage(followedId, false); }
  // The line instruction again, at most every 15 s.
  void RepeatLineMessage(std::int32_t followedId);
  // Metres behind the car (or safety car) this car follows in line, laps in
  // line counted; 0 when it follows nobody or that car's place is stale.
  float GapToFollowed() const;
  // Running slowly for a reason: no waypoint, faster than 70% of the
  // line's speed there, or braking near the car's limit.
  bool IsExcusedSlow() const;
  // movingCheck: the judgement at the green (penalties for a car that left
  // its box); else whether the car stands in its grid box, with the
  // "Not Lined Up Properly" notice when `show`. True when lined up.
  bool CheckFalseStart(bool movingCheck, bool show);
  // Whether the rules still judge the car: in races until it finished,
  // elsewhere until it retired or was disqualified.
  bool RulesActive() const;

  // Conduct rules of the local player's car (conduct/): one rules step of
  // `step` seconds. RulesActive(level) holds while "Flag Rules" is at least
  // level in a running session (phases 3, 5, 6, 8) and the car is still
  // judged (after its finish only in qualifying, never once disqualified).
  void Update(float step);
  bool RulesActive(std::int32_t level) const;
  // The verdict on the pit-lane speeding gathered since the pit entry.
  void JudgePitSpeeding();
  // The player's car touched the car of slot `other` at the car's time; the
  // contact is judged 1.5 s later by JudgeContact.
  void RecordContact(std::int32_t other, float time);
  void JudgeContact(float time);

  Slot* slot = nullptr;
  std::int32_t slotId = -1;
  std::int32_t raceState = kRacing;
  std::int32_t sector = 0;
  float retiredLapDistance = kLowestFloat;
  float lapDistance = 0.0f;
  float lastLapTime = -1.0f;
  std::array<float, 2> lineTimes{-1.0f, -1.0f};
  float bestPracticeTime = 0.0f;  // not above 0: none
  std::int32_t entryOrder = -1;
  std::array<std::uint8_t, 4> racePlaces{255, 255, 255, 255};
  std::array<float, 4> raceTimes{-1.0f, -1.0f, -1.0f, -1.0f};
  std::int32_t pitStops = 0;
  std::int32_t penaltyCount = 0;
  std::array<PenaltyEntry, kMaxPenalties> penalties{};
  std::int32_t lapValidity = kNoLapStarted;
  float bestLapStartTime = -1.0f;
  std::array<float, 2> bestLineTimes{-1.0f, -1.0f};
  // The best lap's own time and its times at lines 1 and 2, kept together.
  float bestLapLapTime = -1.0f;
  std::array<float, 2> bestLapLineTimes{-1.0f, -1.0f};
  std::vector<LapRecord> laps;
  std::vector<std::string> driverNames;
  Slot* carAhead = nullptr;
  Slot* carBehind = nullptr;
  float fines = 0.0f;
  std::array<std::int32_t, 4> lockedCompounds{-1, -1, -1, -1};
  float penaltyMass = 0.0f;  // kg

  // Conduct bookkeeping.
  bool cautionLap = false;
  bool inPitLane = false;
  float pitSpeeding = 0.0f;
  float wrongWay = 0.0f;  // metres
  float headlightTime = 0.0f;
  bool headlightWarned = false;
  bool formationLine1 = false;
  bool offTrack = false;
  std::int32_t cutStartLaps = 0;
  std::int32_t cutStartPlace = -1;
  std::int32_t cutStartFlag = -1;
  float cutStartPathValue = 0.0f;
  float timeOffTrack = 0.0f;
  float worstAlignment = 0.0f;
  std::int32_t trackCuts = 0;
  bool wallWarned = false;
  float wallLoadA = 0.0f;
  float wallLoadB = 0.0f;
  std::int32_t unsportsmanlikeCount = 0;
  float lastUnsportsmanlikeTime = kLowestFloat;
  float contactTime = kLowestFloat;
  std::int32_t contactSlot = -1;
  float contactJudgeTime = 0.0f;
  float contactSeverity = 0.0f;
  float otherCarSpeed = 0.0f;
  float contactHeading = 0.0f;
  std::int32_t lineLaps = 0;
  // The headlights were seen on in the dark: the headlight rule is content.
  bool headlightsSeenOn = false;

  // Caution and line conduct.
  bool cautionPassed = false;
  bool lineMessageShown = true;
  float paceTimer = 0.0f;
  float tooSlowTimer = 0.0f;
  float smallestGap = 0.0f;
  float lastGap = 0.0f;
  float lastLineMessageTime = kLowestFloat;
  std::int32_t followedCar = 2147483647;
  float followedSince = kLowestFloat;
  std::int32_t lastLinePosition = -2;
  float lastPassingPenaltyTime = kLowestFloat;

  std::int32_t blueFlagSlot = -1;
  float blueFlagTime = 0.0f;
  std::bitset<kBlueFlagSlots> blueFlagPassed;
  bool blueFlagShown = false;

  bool listed = true;
  bool networkFlag = false;
  std::int16_t lapsAfterTime = 0;
  std::array<std::int32_t, kPitLapCount> pitLaps{};
  std::int32_t spare = 0;
  // The slot's control flags as noted at the previous line, and the lap's.
  std::uint16_t lineControlFlags = 0;
  std::uint8_t lineControlExtra = 0;
  std::uint16_t lapControlFlags = 0;
  std::uint8_t lapControlExtra = 0;
  bool servePenaltyNoticeShown = false;

 private:
  // The conduct fields that both Clear and ResetConduct set back.
  void ClearConduct();
  // The caution fields as a caution begins, the last line position given.
  void ResetCautionFields(std::int32_t linePosition);
  // Conduct steps (conduct/).
  void CheckPitSpeeding(float step);
  void CheckWallRiding(float step);
  void CheckTrackCut(float step);
  void ScoreTrackCut();
  void CheckWrongWay(float step);
  void CheckBlueFlags(float step);
  void CheckHeadlights(float step);
  void CheckCautionConduct(float step);
  // The current driver's name ("" without a slot).
  const char* DriverName() const;
  bool LocalPlayer() const;
  // Driven on this machine: the local player or the AI.
  bool DrivenHere() const;
  bool InPitLane() const;
  // Timing-line steps.
  void CrossSectorLine(float a, std::int32_t line);
  void CrossFinishLine(float a, float b, std::int32_t d);
  // Tells the commentary of the lap just completed (its time, if any).
  void TellCommentaryOfLap() const;
  void ApplyCaution(std::int32_t d, float b);
  void ScoreRaceLap(float b);
  void ScoreSessionLap(float b);
  std::int32_t LapsToAddUnderCaution();
  bool LeadsTheField() const;
  // At a restart: whether passing the car followed before the line is
  // allowed, judged by the mod's rule for the track kind.
  void CheckRestartPass(const FollowedCar& followed, float lapLength);

  VehicleRulesFactory* maker_;
};
