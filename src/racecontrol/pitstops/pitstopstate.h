#pragma once
// PitStopState: one car's pit stop: its pit state from a request to the
// release, the pit menu that plans the next stop, the service that carries
// the menu out, and the pit-lane flags of the lane rules.
//
// One record per slot, main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "racecontrol/pitstops/pitchoice.h"
#include "vehicle/definition/pitmenurules.h"
#include "vehicle/slots/slotpit.h"

class PitCrew;
class Slot;
class PitStopStateFactory;
class Steward;
class TireBrand;
class TireCompound;
class TrackWorkers;
class VehicleRules;
class VehicleSetup;
struct VehicleMessage;

class PitStopState final : public SlotPit {
 public:
  // Pit states.
  static constexpr std::int32_t kOnTrack = 0;
  static constexpr std::int32_t kRequested = 1;
  static constexpr std::int32_t kInPitLane = 2;
  static constexpr std::int32_t kInPitBox = 3;
  static constexpr std::int32_t kWaiting = 4;
  // Messages of class 5: the crew's repairs (body, everything) and the state.
  static constexpr std::int32_t kPitClass = 5;
  static constexpr std::int32_t kRepairBodyType = 0;
  static constexpr std::int32_t kRepairAllType = 1;
  static constexpr std::int32_t kStateType = 2;
  static constexpr std::int32_t kStateLength = 1;
  // Menu items the stop reads by number.
  static constexpr std::int32_t kStopGoItem = 0;
  static constexpr std::int32_t kFuelItem = 1;
  static constexpr std::int32_t kDriverItem = 15;
  static constexpr std::int32_t kDamageItem = 27;
  // How high a jack lifts its wheels (m).
  static constexpr float kJackHeight = 0.096f;

  // `steward` answers the session's lane and start values; both outlive the
  // record. The maker, when given, is told when the record goes.
  PitStopState(Slot& slot, Steward& steward, PitStopStateFactory* maker = nullptr);
  ~PitStopState() override;
  PitStopState(const PitStopState&) = delete;
  PitStopState& operator=(const PitStopState&) = delete;
  std::int32_t SlotId() const;
  Slot& Owner() const { return slot_; }

  // ----- pit states, requests and the service -----

  // On track, in the pit lane, nothing planned or running.
  void Clear() override;
  // A new state (nothing when it is the current one): the crew is called for
  // a request or an entry without one, the state record goes on the second
  // queue and is applied at once.
  void SetState(std::int32_t state) override;
  // Takes the state of a state record (its state byte checked by the
  // caller); remote cars' lane flags follow it.
  void ApplyState(const VehicleMessage& message);
  // The player's request control: 0 or 4 ask, 1 takes the request back.
  void ToggleRequest() override;
  void Request();
  void CancelRequest();
  void PlaceInGarage() override;
  void PlaceOnTrack() override;
  // The per-frame state machine at session time `now`.
  void UpdateTimer(double now) override;
  // The car may be serviced: it has not finished or been disqualified and
  // the session (or its formation with the start mode 1) is under way.
  bool IsServiceAllowed() const;
  // The car stands in its pit box, slowly enough (its side effects: an AI
  // car short of the box drives on, the player's "Autopit" car waits).
  bool ArrivedInBox();
  void BeginService(float now);
  void UpdateService(float now);
  // Race sessions: asks for the stop planned for the coming lap.
  void CheckPlannedStop();
  // The first planned stop after the laps completed and before the last
  // lap; -1 when none.
  std::int32_t NextPlannedStopLap() const override;
  // The car was built from its definition: the menu loads from its set-up
  // (pitPlan not 0 keeps the locked compounds); without one the car only
  // starts its visits afresh.
  void LoadPlan(std::int32_t pitPlan) override;
  std::int32_t RequestedDriver() const override;

  // ----- the pit area: crews and track workers -----
  // (pitstopstatecrew.cpp)

  // Loads the crews (and the track workers) around the player's car.
  void SetUpPitArea() override;
  // The stop/go crew when the menu serves a stop/go, else the normal one.
  void ChooseCrew();
  // Makes the crew current (not while a service runs or the car waits),
  // shown when the old one was.
  void SelectCrew(PitCrew* crew);
  // The crews' and workers' motion for the frame.
  void AnimateCrew(double now, float frameTime);
  // Once a second while the car waits: the workers wave it out when no car
  // comes down the lane within a few seconds, else hold it.
  void UpdateReleaseSignal();
  // The crew's and workers' part of a state change and a placement.
  void ShowCrewForState();
  void StartCrewService();
  void PlaceCrewsAtPitSpot();
  void HideTrackWorkers();
  // The workers go back to the car's garage exit and hold the car there.
  void HoldTrackWorkers();

  PitCrew* currentCrew = nullptr;
  std::unique_ptr<PitCrew> normalCrew;
  std::unique_ptr<PitCrew> stopGoCrew;
  std::unique_ptr<TrackWorkers> trackWorkers;

  // ----- the pit menu -----
  // (pitstopstatemenu.cpp, pitstopstatecompounds.cpp; the value texts are
  // PitMenu::FormatValue's.)

  // Fills the menu from the car's setup: the items' ranges and choices, the
  // tyre brand, the locked compounds of qualifying and races (left as they
  // are with keepCompounds; a client tells the host of those it set), and
  // the planned stops; the car then starts its visits afresh. On loading the
  // car and when a setup arrives.
  void LoadFromSetup(const VehicleSetup& setup, bool keepCompounds);
  // One choice up or down (the menu's controls). Tyre items count their
  // compounds first; a locked item stays.
  void NextValue(std::int32_t item);
  void PreviousValue(std::int32_t item);
  // The FUEL choice nearest to amount, held to the range (choice 0 when the
  // range has no step).
  void SetFuelChoice(float amount) override;
  // STOP/GO offers No and Yes while a stop/go penalty is pending (Yes when
  // it becomes pending), else one choice, No.
  void SetStopGo(bool pending);
  // DRIVER offers the slot's drivers; current and applied become driver
  // (0 when there is no such driver).
  void SetDriverSwap(std::int32_t driver);
  // The repair the crew will do at the next stop rises to at least level,
  // within the car's highest repair level; level 0 (or no DAMAGE item)
  // clears it.
  void RaiseRepairLevel(std::int32_t level) override;
  // The DAMAGE choice: 0 no repair, 1 body, 2 everything.
  std::int32_t PendingRepairLevel() const override;
  // Tyre item's choice n (1 on): the compound the rules and the weather
  // allow there, or null (n 0 is "No Change", and beyond the allowed ones).
  const TireCompound* GetCompoundChoice(std::int32_t n, std::int32_t item) const;
  // Each tyre item's count: "No Change" and its allowed compounds.
  void CountCompoundChoices();
  // The garage's compound for one wheel (0..3) made one its single-tyre item
  // allows: kept when allowed, else the first allowed of the same weather,
  // else the first allowed, else kept.
  std::int32_t SnapCompound(std::int32_t wheel, std::int32_t compound) const;
  // The garage's rule pass: axle 0 front, 2 rear (its left wheel's item).
  std::int32_t RestrictCompound(std::int32_t axle, std::int32_t compound) const override {
    return SnapCompound(axle, compound);
  }

  // ----- the stop's work and the pit-lane rules -----

  // Carries out the menu's items and answers how long the stop takes (s).
  float PerformStop(float now);
  // The heights (m) the jacks hold the wheels at, front left to rear right.
  std::array<float, 4> JackHeights(float now) const;
  // Whether a car entering now may be serviced.
  bool IsPitLaneOpen() const;
  void CheckPitEntry(bool showMessages) override;
  void CheckPitExit(bool showMessages) override;

  // ----- record: the menu -----
  PitChoices choices;
  // The car's pit-menu configuration, copied from its setup.
  PitMenuRules config;
  // The car's tyre brand, found by the setup's brand name.
  const TireBrand* tyreBrand = nullptr;
  // The car's "GarageDisplayFlags": how the menu writes its values.
  std::int32_t menuDisplayFlags = 0;
  // The stops the strategy plans (at most three are used): the lap of each
  // (kUsedStop once made) and the FUEL choice to take for it.
  struct PlannedStop {
    std::int32_t lap = 0;
    std::int32_t fuelChoice = 0;
  };
  static constexpr std::int32_t kPlannedStops = 3;
  static constexpr std::int32_t kUsedStop = -2147483647 - 1;
  std::int32_t plannedStopCount = -1;
  std::array<PlannedStop, kPlannedStops> plannedStops{};
  // Laps one unit of fuel lasts, from the setup (0 unknown).
  float fuelLapsFactor = 0.0f;

  // ----- record: states, service and lane flags -----
  // The pit state itself is the plain record's `state`.
  float stateTime = 0.0f;
  // When the crew was called; 0 once the crew-ready line was shown.
  float crewCallTime = 0.0f;
  bool laneOpenAtEntry = true;
  // The car came into the lane while the track was green, so a penalty can
  // be served on this visit.
  bool penaltyServable = true;
  bool stoppedInBox = false;
  bool serviceRunning = false;
  float serviceStart = 0.0f;
  float serviceEnd = 0.0f;
  // The parts of the stop, as the pit timer line lists them.
  std::string description;
  bool cameraRequest = false;
  float fuelAtStart = 0.0f;
  float fuelFlowStart = 0.0f;
  float targetFuel = 0.0f;
  std::array<std::int32_t, kPitMenuItemCount> doneFlags{};
  float jackStart = 0.0f;
  float jackEnd = 0.0f;

 private:
  // On track with no visit under way: no request, the lane flags set.
  void StartAfresh();
  void MoveValue(std::int32_t item, std::int32_t direction);
  bool LocalPlayer() const;
  bool Remote() const;
  bool ViewedCar() const;
  VehicleRules* Rules() const;
  // The second queue's state record for the new state.
  void PostState(std::int32_t newState);
  void PostRepair(std::int32_t type);
  void UpdateStateMachine(float now);
  void RefreshPitTimerLine(float now);
  // The brand whose compound indexes the car's wheels carry.
  const TireBrand* FittedBrand() const;
  // The smart crew's tyres: each damaged wheel no item asks a tyre for gets
  // one of the compound it runs on, through the narrowest offered item that
  // covers it (when that item is at "No Change").
  void AskTyresForDamagedWheels();
  // The stop's tyres: the tyre task (its end and serial part) and the fitting.
  void ChangeTyres(float p, float& longestEnd, float& serialTime, std::string& bottleneck);
  void AddToDescription(const char* label, float seconds);
  // The closed-pit penalty at the end of a service.
  void GiveClosedPitPenalty();

  Slot& slot_;
  Steward& steward_;
  PitStopStateFactory* maker_;
};
