// The pit menu's choices: loading them from the car's setup, stepping
// through them, and the items race control and the car's damage set.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "racecontrol/pitstops/lockedcompounds.h"
#include "racecontrol/pitstops/pitmenuitems.h"
#include "racecontrol/pitstops/pitmenusettings.h"
#include "racecontrol/pitstops/pitstopstate.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/slots/slot.h"
#include "vehicle/tyres/tirebrand.h"
#include "vehicle/tyres/tiremanager.h"

namespace {

constexpr std::int32_t kFirstLockedSession = 5;  // qualifying on
constexpr std::int32_t kLastSession = 13;
// Planned stops when the setup cannot tell how far a tank goes.
constexpr std::int32_t kUnknownStintLaps = 1024;

// Laps a stint of that fuel lasts, cut toward zero and held to int range.
std::int32_t StintLaps(double laps) {
  // Infinity and NaN have no integer value to cast to, so they count as no laps.
  if (!std::isfinite(laps)) return 0;
  // The clamp comes before the cast because a double outside the int32 range has no defined
  // conversion; 2.0e9 lies just under the limit of 2147483647. 12.9 laps give 12.
  return static_cast<std::int32_t>(std::clamp(std::trunc(laps), -2.0e9, 2.0e9));
}

// A menu item copied from a setup value and then fitted to the car as it is.
void CopyFitted(PitChoice& choice, const GarageValue& value) {
  choice.CopyFrom(value);
  choice.applied = choice.current;
  choice.wraps = 0;
}

// Whether the item is offered by the car's pit-menu configuration.
bool Offered(const PitMenuRules& config, std::int32_t item) {
  // The table is indexed by item number, so its order must be that of the menu items; the caller
  // keeps item between 0 and kPitMenuItemCount - 1.
  const bool flags[kPitMenuItemCount] = {
      config.StopGo,          config.Fuel,           config.AllTires,          config.FrontRearTires[0],
      config.FrontRearTires[1], config.LeftRightTires[0], config.LeftRightTires[1], config.IndividualTires[0],
      config.IndividualTires[1], config.IndividualTires[2], config.IndividualTires[3], config.FenderFlare[0],
      config.FenderFlare[1],  config.FrontWing,      config.RearWing,          config.Driver,
      config.Wedge,           config.Radiator,       config.TrackBar,          config.Pressure[0],
      config.Pressure[1],     config.Pressure[2],    config.Pressure[3],       config.SpringRubber[0],
      config.SpringRubber[1], config.SpringRubber[2], config.SpringRubber[3],  config.Damage,
  };
  return flags[item];
}

// The setup's locked compounds of a qualifying or race session: each free
// position takes the setup's front (or rear) compound when that is a dry
// one. True when a position was set.
bool LockSetupCompounds(std::array<std::int32_t, 4>& locked, const TireBrand& brand, const VehicleSetup& setup,
                        bool allFromFront) {
  const std::int32_t front = setup.General(VehicleSetup::kFrontTireCompound).Setting;
  const std::int32_t rear = setup.General(VehicleSetup::kRearTireCompound).Setting;
  bool set = false;
  for (std::size_t position = 0; position < locked.size(); ++position) {
    // -1 marks a free position; one already locked keeps its compound, so a later load does not
    // change it.
    if (locked[position] != -1) continue;
    // With front compound 1 and rear compound 3 the positions get 1, 1, 3, 3, or 1, 1, 1, 1 when
    // allFromFront is set.
    const std::int32_t compound = position < 2 || allFromFront ? front : rear;
    if (compound < 0 || compound >= brand.CompoundCount()) continue;
    if (brand.compounds[static_cast<std::size_t>(compound)].wetWeather) continue;
    locked[position] = compound;
    set = true;
  }
  return set;
}

}  // namespace


// The order of steps matters: the rules and the brand are read first, then locks are made, choices
// are counted and the setup's compounds are looked up among them. Availability comes after that,
// since it can undo a tyre selection.
void PitStopState::LoadFromSetup(const VehicleSetup& setup, bool keepCompounds) {
  const PitMenuSettings settings = PitMenuSettings::Current();
  menuDisplayFlags = setup.GarageDisplayFlags;
  config = setup.pitMenuRules;

  PitChoice& fuel = choices[kPitFuel];
  fuel.CopyFrom(setup.General(VehicleSetup::kFuel));
  if (settings.relativeFuel) MakeRangeRelative(fuel.base, fuel.step, fuel.count);
  fuel.wraps = 0;
  // The range comes from the setup's fuel value, but the selected amount is that of the first
  // planned stop. With 101 choices a setting of 120 becomes 100.
  fuel.current = std::clamp(setup.pitStops[VehicleSetup::kPitstop1].Setting, 0, fuel.count - 1);
  fuel.locked = (settings.freeSettings & PitMenuSettings::kFreeFuelStrategy) == 0;

  CopyFitted(choices[kPitLeftFender], setup.General(VehicleSetup::kLeftFenderFlare));
  CopyFitted(choices[kPitRightFender], setup.General(VehicleSetup::kRightFenderFlare));
  CopyFitted(choices[kPitFrontWing], setup.General(VehicleSetup::kFW));
  CopyFitted(choices[kPitRearWing], setup.General(VehicleSetup::kRW));
  choices[kPitFrontWing].locked = (settings.freeSettings & PitMenuSettings::kFreeFrontWing) == 0;

  tyreBrand = Linked<TireManager>().FindBrand(setup.tireBrand.c_str());

  const bool lockingSession = settings.sessionType >= kFirstLockedSession && settings.sessionType <= kLastSession;
  VehicleRules* rules = Rules();
  // The networkClient test stands last so that the locks are set whether or not this machine is a
  // client, while only a client posts them, and only when a position was newly set.
  if (lockingSession && !keepCompounds && rules != nullptr && tyreBrand != nullptr &&
      LockSetupCompounds(rules->lockedCompounds, *tyreBrand, setup, (config.CompoundRestrictions & 2) != 0) &&
      settings.networkClient)
    PostLockedCompounds(SlotId(), rules->lockedCompounds);

  CountCompoundChoices();
  const std::int32_t frontCompound = setup.General(VehicleSetup::kFrontTireCompound).Setting;
  const std::int32_t rearCompound = setup.General(VehicleSetup::kRearTireCompound).Setting;
  for (std::int32_t item = kPitAllTires; item <= kPitRearRightTire; ++item) {
    const std::int32_t compound = item == kPitFrontTires ? frontCompound : rearCompound;
    PitChoice& choice = choices[static_cast<std::size_t>(item)];
    // Compounds start at choice 1, so the first one offered is the fallback when the setup's own
    // is not among them.
    choice.current = choice.count > 1 ? 1 : 0;  // no compound offered: "No Change"
    for (std::int32_t n = 1; n < choice.count; ++n) {
      const TireCompound* offered = GetCompoundChoice(n, item);
      // Offered compounds are matched by address within the brand's list, because the setup's
      // index and the choice number may differ: compound 2 may be choice 1.
      if (tyreBrand != nullptr && compound >= 0 && compound < tyreBrand->CompoundCount() &&
          offered == &tyreBrand->compounds[static_cast<std::size_t>(compound)]) {
        choice.current = n;
        break;
      }
    }
  }

  CopyFitted(choices[kPitWedge], setup.General(VehicleSetup::kWedge));
  CopyFitted(choices[kPitRadiator], setup.General(VehicleSetup::kRadiator));
  CopyFitted(choices[kPitTrackBar], setup.General(VehicleSetup::kRightTrackBar));
  for (std::size_t wheel = 0; wheel < 4; ++wheel) {
    // Adding the wheel index works only while the four pressure items, and likewise the four
    // spring rubber items, follow each other in wheel order.
    CopyFitted(choices[kPitFirstPressure + wheel], setup.corners[wheel][VehicleSetup::kPressure]);
    CopyFitted(choices[kPitFirstSpringRubber + wheel], setup.corners[wheel][VehicleSetup::kSpringRubber]);
  }

  SetDriverSwap(0);
  SetStopGo(false);
  RaiseRepairLevel(0);

  // Parc fermé holds the setup items; a later setup without it frees them.
  const std::uint8_t held = settings.Restricted() ? 1 : 0;
  // The front wing is left out because its own free setting decided its lock above.
  for (const std::int32_t item : {kPitLeftFender, kPitRightFender, kPitRearWing, kPitWedge, kPitRadiator, kPitTrackBar})
    choices[static_cast<std::size_t>(item)].locked = held;
  for (std::int32_t item = kPitFirstPressure; item < kPitDamage; ++item) choices[static_cast<std::size_t>(item)].locked = held;

  for (std::int32_t item = 0; item < kPitMenuItemCount; ++item) {
    PitChoice& choice = choices[static_cast<std::size_t>(item)];
    choice.available = Offered(config, item) ? 1 : 0;
    // A tyre item that is not offered goes back to choice 0, dropping the compound selected above.
    if (IsTireItem(item) && choice.available == 0) choice.current = 0;
  }

  plannedStopCount = setup.pitStops[VehicleSetup::kNumPitstops].Setting;
  fuelLapsFactor = static_cast<float>(setup.LapsPerFuel);
  const double factor = fuelLapsFactor;
  const double offset = settings.stintOffset;
  const double stintFuel[kPlannedStops] = {setup.General(VehicleSetup::kFuel).Value(),
                                           setup.pitStops[VehicleSetup::kPitstop1].Value(),
                                           setup.pitStops[VehicleSetup::kPitstop2].Value()};
  std::int32_t lap = 0;
  for (std::int32_t n = 0; n < kPlannedStops; ++n) {
    PlannedStop& stop = plannedStops[static_cast<std::size_t>(n)];
    // Without a laps-per-fuel figure the stops are put at laps 1024, 2048 and so on.
    if (factor == 0.0) {
      stop.lap = kUnknownStintLaps * (n + 1);
    } else {
      // Each stop's lap builds on the one before. With 0.5 laps per unit of fuel, stints of 41 and
      // 30 units and an offset of 1, the first stop falls on 0 + 20 - 1 = 19 and the second on 19
      // + 15 - 1 = 33.
      lap = StintLaps(static_cast<double>(lap) + static_cast<double>(StintLaps(stintFuel[n] * factor)) - offset);
      stop.lap = lap;
    }
    stop.fuelChoice = setup.pitStops[static_cast<std::size_t>(VehicleSetup::kPitstop1 + n)].Setting;
  }
  if (plannedStopCount > 0)
    TRACE(2, "Pit plan of slot %d: %d stop(s), the first at the end of lap %d", SlotId(), plannedStopCount,
          plannedStops[0].lap);
  StartAfresh();
}

void PitStopState::MoveValue(std::int32_t item, std::int32_t direction) {
  if (item < 0 || item >= kPitMenuItemCount) return;
  // The compounds on offer are counted again before the step, so that Move works with a present
  // count.
  if (IsTireItem(item)) CountCompoundChoices();
  choices[static_cast<std::size_t>(item)].Move(direction);
}

void PitStopState::NextValue(std::int32_t item) { MoveValue(item, 1); }

void PitStopState::PreviousValue(std::int32_t item) { MoveValue(item, -1); }

void PitStopState::SetFuelChoice(float amount) {
  PitChoice& fuel = choices[kPitFuel];
  fuel.current = 0;
  if (fuel.step == 0.0) return;  // no range to choose from
  // With base 5 and step 1, an amount of 42.25 gives 37.25 and so choice 37. The test below is a
  // negation so that NaN also leaves choice 0.
  const double choice = std::nearbyint((static_cast<double>(amount) - fuel.base) / fuel.step);
  if (!(choice > 0.0)) return;
  // Compared as doubles, so an amount past the range is not cast; it takes the last choice, or 0
  // when the count is 0.
  fuel.current = choice >= static_cast<double>(fuel.count) ? std::max(fuel.count, 1) - 1
                                                           : static_cast<std::int32_t>(choice);
}

void PitStopState::SetStopGo(bool pending) {
  PitChoice& stopGo = choices[kPitStopGo];
  if (pending) {
    // A count of 2 means a stop-go is already pending, so a repeated call keeps what has been
    // selected since.
    if (stopGo.count != 2) stopGo.current = stopGo.applied = 1;
    stopGo.count = 2;
  } else {
    stopGo.count = 1;
    stopGo.current = stopGo.applied = 0;
  }
}

void PitStopState::SetDriverSwap(std::int32_t driver) {
  PitChoice& swap = choices[kPitDriver];
  swap.count = std::max(Owner().driverCount, 1);
  swap.current = swap.applied = driver >= 0 && driver < swap.count ? driver : 0;
}

// The choice number is the repair level itself. Level 0, or an item not offered, leaves the single
// choice 0; a positive level opens the choices up to the highest one the car's rules allow.
void PitStopState::RaiseRepairLevel(std::int32_t level) {
  PitChoice& damage = choices[kPitDamage];
  const std::int32_t highest = std::clamp(config.DamageLevel, 0, 2);
  if (level <= 0 || damage.available == 0) {
    damage.count = 1;
    damage.current = damage.applied = 0;
    return;
  }
  if (damage.count == highest + 1 && damage.current >= level) return;
  damage.count = highest + 1;
  // With highest 2 and level 1 selected, a call for level 2 selects 2; with highest 1 it stays at
  // 1.
  damage.current = damage.applied = std::min(std::max(level, damage.current), highest);
}

std::int32_t PitStopState::PendingRepairLevel() const { return choices[kPitDamage].current; }
