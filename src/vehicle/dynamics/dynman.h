#pragma once
// DynMan: the module in charge of the session's cars; it steps them all
// through time. It holds the 105 slots (104 race slots, then the safety
// car), the active list, the player and viewed slots, and the physics clock:
// fixed steps of 1/360 s with the slower work on sub-rates of the step count
// since Restart (every 9th step 40 Hz, 45th 8 Hz, 180th 2 Hz, 360th 1 Hz).
//
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/services/vehicles.h"
#include "vehicle/dynamics/eventtext.h"
#include "vehicle/dynamics/netvehiclescenes.h"
#include "vehicle/plugins/pluginfeed.h"

class Slot;
class WakeField;
struct WakeTable;

class DynMan final : public DynManService {
 public:
  static constexpr std::int32_t kStepsPerSecond = 360;
  static constexpr double kStepLength = 1.0 / kStepsPerSecond;
  static constexpr std::int32_t kMaxStepsPerFrame = 181;
  static constexpr std::int32_t kRaceSlots = 104;
  static constexpr std::int32_t kSlots = 105;
  static constexpr std::int32_t kSafetyCarId = 104;
  static constexpr std::int32_t kEndOfList = 105;
  // Sub-rates, in steps.
  static constexpr std::int32_t kTickSteps = 9;
  static constexpr std::int32_t kEightHertzSteps = 45;
  static constexpr std::int32_t kTwoHertzSteps = 180;
  static constexpr std::int32_t kOneHertzSteps = 360;
  static constexpr std::int32_t kTelemetrySteps = 4;
  // The latency filter's limit, in seconds.
  static constexpr double kMaxLatency = 0.036;

  DynMan();
  ~DynMan() override;

  int Enter() override;
  int Setup() override;
  int Init() override;
  int Restart() override;
  void Update() override;
  // Every loaded car's per-frame presentation at time (the safety car first,
  // then the active cars in order).
  void FrameUpdate(double time) override;
  void Post() override;
  void Exit() override;

  // The viewed (player) slot becomes slotId; returns its index in the active
  // list, 104 when it is not there (the stored index then stays).
  std::int32_t SetViewedVehicle(std::int32_t slotId);
  std::int32_t SetPlayerVehicle(std::int32_t slotId);
  // Active slots first, then the others, each in slot order; returns the
  // active count.
  std::int32_t RebuildActiveList();
  // The step clock follows a new session clock; NaN and times beyond the
  // clock's range give the nearest end.
  void SetStepClock(double seconds);
  // Walks the cars taking part: active slots in list order, then the safety
  // car; 105 marks the end and stays there.
  std::int32_t FirstActiveId();
  std::int32_t NextActiveId();
  void ClearAllSlots();
  void RefreshPlayerPresence();
  // "+gentelem": one channel-list file per listed vehicle, in the log folder.
  void GenerateTelemetrySpecs();

  // The local player's control presses of this frame: driving aids, pit
  // request, pit limiter, brake bias, ignition, starter, seat and mirror,
  // and the countdowns of a handover to or from the AI or another driver.
  void HandleAidToggles();
  // Steps aid `aid` (0..10) from level to the next level (back to 0 past
  // the lower of maximum and what the session allows) and shows it under
  // label; an aid the session does not allow is only reported.
  void ShowAidChange(std::int32_t aid, std::int32_t& level, std::int32_t maximum, const char* label);
  // The wake table of a set of drafting parameters, those not given taken
  // from the mod's "Drafting" node or the defaults; one table per distinct
  // set, kept until Post.
  const WakeTable* ReadDraftingParams(const double params[7]);
  // Every active car's wake flow from the cars around it (8 Hz).
  void ComputeWakes();
  // The lap-time text of active car activeIndex for the displays: its best
  // lap outside races, its finish time in races, "--:--.---" without one.
  // Returns 3 when the text is a status (disqualified, retired) instead, 0
  // otherwise; an index outside the active list leaves out alone.
  std::int32_t FormatLapTime(std::int32_t activeIndex, std::string& out) const;
  // Adds the steward's line to the plugins' event text while it exists.
  void AppendEventText(const char* text) override;
  EventText eventText;
  // What the plugins receive.
  PluginFeed plugins{*this};
  // The race steward ends the session: the plugins hear of it.
  void NotifyPluginsSessionEnd() override { plugins.NotifySessionEnd(); }
  // The placeholder scenes of joining network cars.
  NetVehicleScenes netVehicleScenes;

  // Slots: id 0..104; null outside.
  Slot* GetSlot(std::int32_t id);
  Slot* Active(std::int32_t n) const;
  // Entry k (0..103) of the whole list, the unused slots after the active ones.
  std::int32_t ListedSlotId(std::int32_t k) const;
  Slot* PlayerSlot() const { return playerSlot_; }
  Slot* ViewedSlot() const { return viewedSlot_; }
  Slot* SafetyCar() const { return safetyCarCount > 0 ? slots_[kSafetyCarId].get() : nullptr; }
  // Loads the slot's chosen vehicle for its control kind; the safety car
  // also takes its own pit group, garage spot and start place.
  void LoadCar(Slot& slot);
  // Frees the slot's car and leaves the slot unused.
  void ReleaseCar(Slot& slot);

  // The service's view of the slots.
  std::int32_t ActiveSlotCount() const override { return activeCount; }
  void RefreshShownVehicles() override;
  std::int32_t ActiveSlot(std::int32_t n) const override;
  std::int32_t ControlKind(std::int32_t slot) const override;
  void ReturnToStartSpot(std::int32_t slot, bool force) override;
  bool IsInGarageSpot(std::int32_t slot) const override;
  void AssignGarageLocation(std::int32_t slot) override;
  // The safety car's run: the safety-car controller's Start and SetActive.
  void BeginSafetyCarRun(bool follow) override;
  void SetSafetyCarRunActive(bool active) override;

  // The session's vehicle count that the slot assignment fills (player file).
  void SetVehicleCount(std::int32_t count) { vehicleCount = count; }
  // The time at the end of the last step run.
  double StepTime() const { return static_cast<double>(stepClock) / kStepsPerSecond; }

  std::int32_t activeCount = 0;
  std::int32_t safetyCarCount = 0;
  std::int32_t viewedIndex = 0;
  std::int32_t playerIndex = 0;
  bool playerPresent = true;
  std::int32_t stepClock = 0;
  std::int32_t stepCount = 0;
  bool slotsCleared = false;
  // 0 off, 1 requested ("+gentelem"), 2 armed by Init.
  std::int32_t telemetrySpecState = 0;
  std::int32_t vehicleCount = 1;
  // Input latency: the counter, the ring and the smoothed value the input
  // module reads.
  std::int32_t latencyCounter = 0;
  std::array<double, 4> latencyRing{};
  double smoothedLatency = 0.0;
  // Control toggles.
  float pendingAIToggleTime = 3.4028235e38f;
  bool hotSwapPending = false;
  std::int32_t hotSwapDriver = 0;
  float forceFeedbackResetTimer = 0.0f;
  std::array<float, 2> brakeBiasTimers{};
  // The car sound events of a seat and a mirror move.
  static constexpr std::int32_t kSeatSound = 60;
  static constexpr std::int32_t kMirrorSound = 59;

 private:
  void RunStep(double t);
  void RunTick(double t);
  void UpdateLatency(double t);
  void AssignVehicles();
  // The player slot drives locally under control kind `kind`.
  bool PlayerDrivesLocally(std::int32_t kind) const;
  // Parts of HandleAidToggles.
  void HandleBrakeBias();
  void HandleSeatAndMirror();
  void HandleControlHandover();

  std::array<std::unique_ptr<Slot>, kSlots> slots_;
  std::array<Slot*, kRaceSlots> activeList_{};
  Slot* viewedSlot_ = nullptr;
  Slot* playerSlot_ = nullptr;
  std::int32_t cursor_ = kEndOfList;
  double lastClock_ = 0.0;
  double lastFrameDuration_ = 0.0;
  std::vector<std::unique_ptr<WakeTable>> wakeTables_;
  std::unique_ptr<WakeField> wakeField_;
};
