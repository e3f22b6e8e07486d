#pragma once
// PitStopState: one car's pit stop: its pit state from a request to the
// release, the pit menu that plans the next stop, the service that carries
// the menu out, and the pit-lane flags of the lane rules.
//
// One record per slot, main thread only.
#include <array>
#include <cstdint>

#include "racecontrol/pitstops/pitchoice.h"
#include "vehicle/definition/pitmenurules.h"

class Slot;
class TireBrand;
class TireCompound;
class VehicleRules;
class VehicleSetup;

class PitStopState {
 public:
  // ----- pit states, requests and the service -----

  // ----- the pit menu -----
  // (pitstopstatemenu.cpp, pitstopstatecompounds.cpp; the value texts are
  // PitMenu::FormatValue's.)

  // Fills the menu from the car's setup: the items' ranges and choices, the
  // tyre brand, the locked compounds of qualifying and races (left as they
  // are with keepCompounds; a client tells the host of those it set), and
  // the planned stops. On loading the car and when a setup arrives.
  void LoadFromSetup(const VehicleSetup& setup, bool keepCompounds);
  // One choice up or down (the menu's controls). Tyre items count their
  // compounds first; a locked item stays.
  void NextValue(std::int32_t item);
  void PreviousValue(std::int32_t item);
  // The FUEL choice nearest to amount, held to the range (choice 0 when the
  // range has no step).
  void SetFuelChoice(float amount);
  // STOP/GO offers No and Yes while a stop/go penalty is pending (Yes when
  // it becomes pending), else one choice, No.
  void SetStopGo(bool pending);
  // DRIVER offers the slot's drivers; current and applied become driver
  // (0 when there is no such driver).
  void SetDriverSwap(std::int32_t driver);
  // The repair the crew will do at the next stop rises to at least level,
  // within the car's highest repair level; level 0 (or no DAMAGE item)
  // clears it.
  void RaiseRepairLevel(std::int32_t level);
  // The DAMAGE choice: 0 no repair, 1 body, 2 everything.
  std::int32_t PendingRepairLevel() const;
  // Tyre item's choice n (1 on): the compound the rules and the weather
  // allow there, or null (n 0 is "No Change", and beyond the allowed ones).
  const TireCompound* GetCompoundChoice(std::int32_t n, std::int32_t item) const;
  // Each tyre item's count: "No Change" and its allowed compounds.
  void CountCompoundChoices();
  // The garage's compound for one wheel (0..3) made one its single-tyre item
  // allows: kept when allowed, else the first allowed of the same weather,
  // else the first allowed, else kept.
  std::int32_t SnapCompound(std::int32_t wheel, std::int32_t compound) const;

  // ----- the stop's work and the pit-lane rules -----

  // ----- record: the menu -----
  PitChoices choices;
  // The car's pit-menu configuration, copied from its setup.
  PitMenuRules config;
  // The owning slot and its id (null and -1 for a record without one).
  Slot* slot = nullptr;
  std::int32_t slotId = -1;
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

 private:
  // The slot's rules record (locked compounds, penalties); null without one.
  VehicleRules* MenuRules() const;
  void MoveValue(std::int32_t item, std::int32_t direction);
};
