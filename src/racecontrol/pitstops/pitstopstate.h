#pragma once
// PitStopState: one car's pit stop: its pit state from a request to the
// release, the pit menu that plans the next stop, the service that carries
// the menu out, and the pit-lane flags of the lane rules.
//
// One record per slot, main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "racecontrol/pitstops/pitchoice.h"
#include "vehicle/definition/pitmenurules.h"
#include "vehicle/slots/slotpit.h"

class Slot;
class PitStopStateFactory;
class Steward;
class VehicleRules;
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
  std::int32_t NextPlannedStopLap() const;
  void LoadPlan(std::int32_t pitPlan) override;
  std::int32_t PendingRepairLevel() const override { return choices[kDamageItem].current; }
  std::int32_t RequestedDriver() const override;

  // ----- the pit menu -----

  // With a stop/go pending STOP/GO offers Yes; without, "N/A".
  void SetStopGo(bool pending);
  void RaiseRepairLevel(std::int32_t level) override;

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

  // ----- record: states, service and lane flags -----
  struct PlannedStop {
    std::int32_t lap = 0;  // kUsedStop once made
    std::int32_t fuelChoice = 0;
  };
  static constexpr std::int32_t kUsedStop = -2147483647 - 1;
  static constexpr std::int32_t kPlannedStopSlots = 3;

  // The car's "GarageDisplayFlags".
  std::int32_t menuDisplayFlags = 0;
  std::int32_t plannedStopCount = -1;
  std::array<PlannedStop, kPlannedStopSlots> plannedStops{};
  // Laps one unit of fuel lasts, from the setup.
  float fuelLapsFactor = 0.0f;
  // The pit state itself is the plain record's `state`.
  float stateTime = 0.0f;
  // When the crew was called; 0 once the crew-ready line was shown.
  float crewCallTime = 0.0f;
  bool laneOpenAtEntry = true;
  // No full-course yellow was in progress at the entry.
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
  bool LocalPlayer() const;
  bool Remote() const;
  bool ViewedCar() const;
  VehicleRules* Rules() const;
  // The second queue's state record for the new state.
  void PostState(std::int32_t newState);
  void PostRepair(std::int32_t type);
  void UpdateStateMachine(float now);
  void RefreshPitTimerLine(float now);
  // The stop's tyres: the tyre task (its end and serial part) and the fitting.
  void ChangeTyres(float p, float& longestEnd, float& serialTime, std::string& bottleneck);
  void AddToDescription(const char* label, float seconds);
  // The closed-pit penalty at the end of a service.
  void GiveClosedPitPenalty();

  Slot& slot_;
  Steward& steward_;
  PitStopStateFactory* maker_;
};
