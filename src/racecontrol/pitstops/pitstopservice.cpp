// The service in the pit box: its start and end, the stop's time model (the
// tasks that run side by side plus the serial parts), the fuel flow and the
// jacks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/text/texttable.h"
#include "foundation/text/textutil.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/pitstops/pitstopstate.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/session/stewardnotices.h"
#include "racecontrol/steward.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/slots/slot.h"
#include "vehicle/tyres/tirebrand.h"
#include "world/events/eventbuffer.h"

namespace {

// Compared with a squared length, so the car counts as standing up to a speed of 0.2.
constexpr float kMovingSquared = 0.04f;
// The retirement reason that UpdateService withdraws once the car has been refuelled.
constexpr std::int32_t kFuelReason = 9;
// Tyre items and their wheels (bits: front left, front right, rear left,
// rear right).
constexpr std::int32_t kFirstTyreItem = 2;
constexpr std::int32_t kLastTyreItem = 10;
// Indexed by item minus kFirstTyreItem: item 5, the left tyres, reads entry 3, 0x5, which is front
// left and rear left.
constexpr std::uint8_t kItemWheels[] = {0xF, 0x3, 0xC, 0x5, 0xA, 0x1, 0x2, 0x4, 0x8};
// The tyre items that cover each wheel, from the narrowest to all four: the
// one a smart crew reaches for when that wheel's tyre is damaged.
constexpr std::int32_t kWheelItems[4][4] = {{7, 3, 5, 2}, {8, 3, 6, 2}, {9, 4, 5, 2}, {10, 4, 6, 2}};
constexpr std::int32_t kFirstPressureItem = 19;
constexpr std::int32_t kFirstRubberItem = 23;
constexpr std::int32_t kWheelCount = 4;
constexpr std::int32_t kFrontWingPart = 4;
constexpr std::int32_t kRearWingPart = 5;

std::string Tr(const char* key) { return textTable.Translate(key); }

bool QualifyingOrRace() {
  return IsQualifyingSessionType(game.sessionType) || IsRaceSessionType(game.sessionType);
}

// The labels of the wing items follow the car's display flags.
const char* FrontWingLabel(std::int32_t flags) {
  static constexpr const char* kLabels[] = {"FRONT DF:", "F WING:", "F SPLITTER:", "F AIR DAM:"};
  return kLabels[(flags >> 3) & 3];
}

const char* RearWingLabel(std::int32_t flags) {
  const std::int32_t kind = (flags >> 5) & 3;
  return kind == 1 ? "R WING:" : kind == 2 ? "R SPOILER:" : "REAR DF:";
}

// One evaluation of the stop: the tasks' ends compete for the longest.
struct StopTally {
  // Delay before the crew can start, added to the end of every side-by-side task.
  float p = 0.0f;
  float serialTime = 0.0f;
  float longestEnd = 0.0f;
  float longestWork = 0.0f;
  std::string bottleneck;

  void End(float end, const char* label) {
    // Strictly greater, so on a tie the task entered first stays the bottleneck, and a task of
    // zero length never becomes one.
    if (end > longestEnd) {
      longestEnd = end;
      bottleneck = label;
    }
  }
  // A task of time t of which `fraction` runs side by side; its serial part.
  float Task(float t, float fraction, const char* label, float extraStart = 0.0f) {
    // A task of 10 seconds with a fraction of 0.75 adds 2.5 seconds to the serial time and
    // competes with an end at p + 7.5.
    const float serial = (1.0f - fraction) * t;
    serialTime += serial;
    End(p + extraStart + fraction * t, label);
    return serial;
  }
};

// The fill rate (units a second); a rate of 0 or less would stop the flow.
float FillRate(const PitMenuRules& config) { return config.FuelTime[0] > 0.0f ? config.FuelTime[0] : 12.0f; }

// Where the brand lists the compound: the same record, else one of the same
// name; -1 when it has none.
std::int32_t CompoundIndex(const TireBrand* brand, const TireCompound& compound) {
  // The identity pass runs first so that two compounds of the same name still resolve to the exact
  // record when it belongs to this brand.
  if (brand == nullptr) return -1;
  for (std::int32_t k = 0; k < brand->CompoundCount(); ++k)
    if (&brand->compounds[static_cast<std::size_t>(k)] == &compound) return k;
  for (std::int32_t k = 0; k < brand->CompoundCount(); ++k)
    if (StrIEqual(brand->compounds[static_cast<std::size_t>(k)].name.c_str(), compound.name.c_str())) return k;
  return -1;
}

// The wheels (bits) the tyre items ask new tyres for.
std::uint8_t WheelsAsked(const PitChoices& choices) {
  // Overlapping items merge: front tyres (0x3) and front left (0x1) together still give 0x3, so no
  // wheel is counted twice.
  std::uint8_t wheels = 0;
  for (std::int32_t item = kFirstTyreItem; item <= kLastTyreItem; ++item)
    if (choices[static_cast<std::size_t>(item)].current != 0) wheels |= kItemWheels[item - kFirstTyreItem];
  return wheels;
}

// Rises linearly from 0 at `from` to the jack height at `to`.
float Ramp(float now, float from, float to) {
  return std::clamp((now - from) / (to - from), 0.0f, 1.0f) * PitStopState::kJackHeight;
}

}  // namespace

// Appends one "label seconds unit" part, with a comma before all but the first. The precision
// limits keep the longest part within the buffer, and the time is rounded to whole seconds.
void PitStopState::AddToDescription(const char* label, float seconds) {
  char part[96];
  std::snprintf(part, sizeof part, "%s%.40s %d %.20s", description.empty() ? "" : ", ", Tr(label).c_str(),
                static_cast<int>(std::lround(seconds)), Tr("sec").c_str());
  description += part;
}

// Nothing is mended here. The record goes into the event buffer, and
// PitStopReceipts::ReceiveRepair repairs the car when it arrives.
void PitStopState::PostRepair(std::int32_t type) {
  VehicleMessage& message = Linked<EventBuffer>().Alloc();
  message = VehicleMessage{};
  message.header = VehicleMessage::MakeHeader(kPitClass, 0, type, 0, slot_.Id() & 0xFF, game.sessionType);
  message.time = static_cast<float>(slot_.vehicle.lastUpdateTime);
  Linked<SessionSlots>().StampMessage(message);
}

// The car is held even when no service starts. For a computer car the answer of PlanPitFuel
// replaces the standing test above it.
void PitStopState::BeginService(float now) {
  Vehicle& car = slot_.vehicle;
  serviceRunning = car.worldVelocity.LengthSquared() <= kMovingSquared && steward_.IsSessionStarted();
  car.SetPitHold(true);
  if (slot_.ControlKind() == SessionCar::kComputer) {
    car.SetEngineState(0);
    serviceRunning = slot_.AI().PlanPitFuel();
  }
  if (!serviceRunning) return;
  // Must be set before PerformStop, which derives the start of the fuel flow and of the jacks from
  // it.
  serviceStart = now;
  serviceEnd = now + PerformStop(now);
  StartCrewService();
}

// Until serviceEnd this only animates fuel and jacks from the times PerformStop laid down; the
// first call at or after it settles the stop and releases the car.
void PitStopState::UpdateService(float now) {
  Vehicle& car = slot_.vehicle;
  if (now < serviceEnd) {
    if (cameraRequest && now > serviceEnd - 2.0f) cameraRequest = false;
    // The level is computed from the start of the flow, not added up per call, so the update rate
    // does not matter: 20 on board at a rate of 2 is 30 after 5 seconds, capped at the target.
    if (doneFlags[kFuelItem] != 0 && now > fuelFlowStart)
      car.SetFuelLevel(std::min(targetFuel, fuelAtStart + (now - fuelFlowStart) * FillRate(config)));
    const std::array<float, 4> jacks = JackHeights(now);
    car.SetJackHeights(jacks[0], jacks[1], jacks[2], jacks[3]);
    return;
  }
  if (LocalPlayer()) GiveClosedPitPenalty();
  VehicleRules* rules = Rules();
  // The last update before the end may fall short of the target, so the exact amount is set here.
  // A car out for lack of fuel is then back in the running.
  if (doneFlags[kFuelItem] != 0) {
    car.SetFuelLevel(targetFuel);
    if (targetFuel > 0.0f && rules != nullptr && rules->dnfReason == kFuelReason) rules->dnfReason = 0;
  }
  SetState(kWaiting);
  if (slot_.ControlKind() == SessionCar::kComputer) {
    slot_.AI().FinishPitStop();
    slot_.AI().HandleEvent(6);
  } else if (rules != nullptr) {
    rules->RecordPitLap();
  }
  // An empty jack interval makes JackHeights return zeros from now on.
  jackEnd = jackStart;
  car.SetJackHeights(0.0f, 0.0f, 0.0f, 0.0f);
  car.SetPitHold(false);
}

// Heights are in the order front left, front right, rear left, rear right. They depend only on the
// time and the doneFlags of the last PerformStop, so the call can be repeated freely.
std::array<float, 4> PitStopState::JackHeights(float now) const {
  std::array<float, 4> heights{};
  if (now >= jackEnd) return heights;
  const float s = jackStart;
  const float t0 = config.TireTime[0];
  const float t1 = config.TireTime[1];
  const auto done = [this](std::initializer_list<std::int32_t> items) {
    for (const std::int32_t item : items)
      if (doneFlags[static_cast<std::size_t>(item)] != 0) return true;
    return false;
  };
  struct Group {
    bool applies;
    std::int32_t a, b;
    float rampStart, rampEnd, end;
  };
  // The first pair is lifted at the start and the second shortly before the first comes down. With
  // TireTime 6 and 10, the front rises from 0.2 to 0.8 and drops at 6, while the rear rises from
  // 5.0 to 5.6 and drops at 10. Of the sides, the right goes first.
  const Group groups[] = {
      {done({2, 3}), 0, 1, s + 0.2f, s + 0.8f, s + t0},
      {done({2, 4}), 2, 3, s + t1 - t0 + 1.0f, s + t1 - t0 + 1.6f, s + t1},
      {done({5, 7, 9}), 0, 2, s + t1 - t0 + 0.6f, s + t1 - t0 + 1.2f, s + t1},
      {done({6, 8, 10}), 1, 3, s + 0.6f, s + 1.2f, s + t0},
  };
  for (const Group& g : groups) {
    // A group outside its window is skipped rather than written as 0, so it cannot lower a wheel
    // that another group holds up.
    if (!g.applies || now <= g.rampStart || now >= g.end) continue;
    const float h = Ramp(now, g.rampStart, g.rampEnd);
    heights[static_cast<std::size_t>(g.a)] = h;
    heights[static_cast<std::size_t>(g.b)] = h;
  }
  return heights;
}

// Carries out the chosen work and returns how long the stop lasts. Apart from fuel being added,
// which UpdateService spreads over time, and repairs, which wait for their record, changes reach
// the car at once; the rest of the stop is waiting. Side-by-side tasks compete for the longest
// end, and their serial parts add up.
float PitStopState::PerformStop(float now) {
  Vehicle& car = slot_.vehicle;
  VehicleRules* rules = Rules();
  PlayerFileItems& settings = Linked<PlayerFileItems>();
  const bool player = LocalPlayer();
  description.clear();
  // JackHeights and UpdateService read these flags during the stop, so those of the previous stop
  // must be gone.
  doneFlags.fill(0);
  StopTally tally;

  // A stop/go penalty is served standing.
  const bool stopGoYes = choices[kStopGoItem].current == 1;
  // Seconds of penalty actually served; it stays 0 when none was asked for, none can be served now
  // or the car has no rules record.
  std::int32_t held = 0;
  if (stopGoYes && penaltyServable) {
    held = rules != nullptr ? rules->ServePenaltyOfKind(0, false) : 0;
    tally.serialTime = static_cast<float>(held);
    if (held >= 1) {
      char part[96];
      std::snprintf(part, sizeof part, "%.40s %d %.20s", Tr("STOP/GO:").c_str(), held, Tr("sec").c_str());
      description = part;
    }
    doneFlags[kStopGoItem] = 1;
    // Without side-by-side work a crew stands holding the car for the
    // penalty before it starts, so the stop lasts twice as long.
    if (!config.StopGoSimultaneous && currentCrew != nullptr) tally.longestEnd = tally.serialTime;
  }
  // Where work may not run alongside a penalty, a smart crew gives way only to one really served
  // (held above 0), while otherwise choosing the stop/go item is enough to rule out work.
  const bool work = config.StopGoSimultaneous ||
                    (settings.smartPitcrew.value ? held == 0 : !stopGoYes);

  if (work) {
    if (player) {
      // What is left of the crew's preparation. Called at 100 with Preparation[1] = 20 and a
      // factor of 0.5, a stop at 110 waits (120 - 110) * 0.5 = 5 seconds; one after 120 waits
      // none.
      tally.p = std::clamp((crewCallTime + config.Preparation[1] - now) * config.Preparation[2], 0.0f,
                           config.Preparation[3]);
    }
    // The player's plan: the stop made uses its planned stop, and a stop more
    // than a lap early uses the later ones too.
    if (player && rules != nullptr) {
      // In sector 2 the lap under way counts as completed already.
      const std::int32_t lap = rules->lapsCompleted + (rules->sector == 2 ? 1 : 0);
      for (std::int32_t k = 0; k < kPlannedStops; ++k) {
        PlannedStop& stop = plannedStops[static_cast<std::size_t>(k)];
        if (stop.lap == kUsedStop) continue;
        // Worked out before stop.lap is overwritten. On lap 10, a stop planned for lap 15 is early
        // (10 < 14) and uses up the later ones; one planned for lap 11 is not (10 < 10 fails).
        const bool early = lap < stop.lap - 1;
        stop.lap = kUsedStop;
        if (early)
          for (std::int32_t later = k + 1; later < kPlannedStops; ++later)
            plannedStops[static_cast<std::size_t>(later)].lap = kUsedStop;
        break;
      }
    }

    // Fuel.
    fuelAtStart = car.fuel;
    // With the relative strategy the choice is an amount to add: 30 chosen with 12 on board gives
    // 42. Either way the target ends up at least 1 and no more than a known tank capacity.
    targetFuel = static_cast<float>(choices[kFuelItem].Value());
    if (settings.relativeFuelStrategy.value) targetFuel += fuelAtStart;
    targetFuel = std::max(targetFuel, 1.0f);
    if (car.upkeep.fuelCapacity > 0.0f) targetFuel = std::min(targetFuel, car.upkeep.fuelCapacity);
    if (targetFuel > fuelAtStart) {
      doneFlags[kFuelItem] = 1;
      const float fill = (targetFuel - fuelAtStart) / FillRate(config);
      const float r = randomSource.NextUnit() * config.FuelTime[1];
      // The random delay r is drawn once and used again for fuelFlowStart, so the visible flow
      // agrees with the time charged. Filling from 20 to 80 at a rate of 12 takes 5 seconds, to
      // which the fixed times before and after it are added.
      const float t = config.FuelTime[3] + config.FuelTime[2] + r + fill;
      const float serial = tally.Task(t, config.FuelTime[4], "FUEL:");
      if (serial >= 1.0f) AddToDescription("FUEL:", serial);
      fuelFlowStart = serviceStart + config.FuelTime[2] + r + tally.p;
    } else if (targetFuel < fuelAtStart) {
      // Taking fuel out adds no time to the stop. In qualifying and races it is refused, and the
      // player gets a notice.
      if (QualifyingOrRace()) {
        if (player) ShowTranslatedNotice("Fuel cannot be removed during qualifying or race");
      } else {
        car.SetFuelLevel(targetFuel);
      }
    }

    // Has to come before ChangeTyres, which reads the choices this may fill in.
    if (settings.smartPitcrew.value) AskTyresForDamagedWheels();
    ChangeTyres(tally.p, tally.longestEnd, tally.serialTime, tally.bottleneck);

    // Set-up items the crew adjusts, each side by side with the rest.
    struct Adjust {
      std::int32_t item;
      std::int32_t setupValue;
      float time;
      const char* label;
    };
    // The item numbers are those of PitMenuItem, and each label matches the one PitMenuItemName
    // shows for the same flags.
    const Adjust adjusts[] = {
        {11, VehicleSetup::kLeftFenderFlare, config.FenderFlareTime,
         (menuDisplayFlags & 0x80) != 0 ? "L FLIP UP:" : "L FENDER:"},
        {12, VehicleSetup::kRightFenderFlare, config.FenderFlareTime,
         (menuDisplayFlags & 0x80) != 0 ? "R FLIP UP:" : "R FENDER:"},
        {13, VehicleSetup::kFW, config.FrontWingTime[0], FrontWingLabel(menuDisplayFlags)},
        {14, VehicleSetup::kRW, config.RearWingTime[0], RearWingLabel(menuDisplayFlags)},
        {16, VehicleSetup::kWedge, config.WedgeTime, "WEDGE:"},
        {17, VehicleSetup::kRadiator, config.RadiatorTime, (menuDisplayFlags & 0x2) != 0 ? "GRILLE:" : "RADIATOR:"},
        {18, VehicleSetup::kRightTrackBar, config.TrackBarTime, "TRACK BAR:"},
    };
    for (const Adjust& a : adjusts) {
      PitChoice& item = choices[static_cast<std::size_t>(a.item)];
      // Comparing with the applied value means an adjustment is made and charged once, not again
      // at the next stop. The fraction of 1 below leaves no serial part, so these items lengthen
      // the stop only when one of them ends last.
      if (item.current == item.applied) continue;
      doneFlags[static_cast<std::size_t>(a.item)] = 1;
      item.applied = item.current;
      car.SetSetupValue(a.setupValue, item.current);
      tally.Task(a.time, 1.0f, a.label);
      tally.longestWork = std::max(tally.longestWork, a.time);
    }

    // A driver change.
    PitChoice& driver = choices[kDriverItem];
    if (driver.current != driver.applied) {
      // A damaged car is harder to climb out of and into.
      const float t = randomSource.NextUnit() * config.DriverTime[1] + config.DriverTime[2] * car.BodyDamage() +
                      config.DriverTime[0];
      const float serial = tally.Task(t, config.DriverTime[3], "DRIVER:");
      if (serial >= 1.0f) AddToDescription("DRIVER:", serial);
      tally.longestWork = std::max(tally.longestWork, t);
      driver.applied = driver.current;
      doneFlags[kDriverItem] = 1;
      // Guards ChangeDriver against an index past the car's driver list and against swapping a
      // driver for himself.
      if (driver.current != slot_.entry.currentDriver && driver.current < slot_.driverCount) {
        slot_.ChangeDriver(driver.current);
        slot_.AI().LoadPersonality(slot_.entry.CurrentDriverName().c_str());
      }
    }

    // Pressures (only where they may change on the fly) and spring rubbers.
    for (std::int32_t w = 0; w < kWheelCount; ++w) {
      // Wheels that got new tyres are skipped here, because ChangeTyres has already marked their
      // pressure as applied. Running this loop before the tyre change would charge the pressure
      // work separately.
      PitChoice& pressure = choices[static_cast<std::size_t>(kFirstPressureItem + w)];
      if (config.PressureOnTheFly && pressure.current != pressure.applied) {
        pressure.applied = pressure.current;
        car.wheels[static_cast<std::size_t>(w)].pressure = static_cast<float>(pressure.Value());
        doneFlags[static_cast<std::size_t>(kFirstPressureItem + w)] = 1;
        tally.Task(config.PressureTime, 1.0f, "PRESSURE:");
        tally.longestWork = std::max(tally.longestWork, config.PressureTime);
      }
      PitChoice& rubber = choices[static_cast<std::size_t>(kFirstRubberItem + w)];
      if (rubber.current != rubber.applied) {
        rubber.applied = rubber.current;
        doneFlags[static_cast<std::size_t>(kFirstRubberItem + w)] = 1;
        tally.Task(config.SpringRubberTime, 1.0f, "RUBBER:");
        tally.longestWork = std::max(tally.longestWork, config.SpringRubberTime);
      }
    }
  }

  // Repairs: the car is mended when the record is dispatched.
  const std::int32_t repair = choices[kDamageItem].current;
  // Outside the work block, so a chosen repair goes ahead even when a penalty rules out the other
  // work.
  if (repair != 0) {
    doneFlags[kDamageItem] = 1;
    PostRepair(repair == 2 ? kRepairAllType : kRepairBodyType);
    float t = config.DamageTime[0];
    const char* label = "DAMAGE:";
    // The candidates compete instead of adding up: a base time of 10 with a missing front wing at
    // 15 and a missing rear wing at 12 gives 15, labelled as the front wing.
    if (!car.PartAttached(kFrontWingPart) && t < config.FrontWingTime[1]) {
      t = config.FrontWingTime[1];
      label = FrontWingLabel(menuDisplayFlags);
    }
    if (!car.PartAttached(kRearWingPart) && t < config.RearWingTime[1]) {
      t = config.RearWingTime[1];
      label = RearWingLabel(menuDisplayFlags);
    }
    // Mending everything takes as long as the car is broken.
    const float wholeCar = car.DamageLevel() * config.DamageTime[2];
    if (repair == 2 && wholeCar > t) {
      t = wholeCar;
      label = "DAMAGE:";
    }
    // Added after the comparisons, so chance lengthens the repair but never changes which label it
    // gets.
    t += randomSource.NextUnit() * config.DamageTime[1];
    const float serial = tally.Task(t, config.DamageTime[3], label);
    if (serial >= 1.0f) AddToDescription(label, serial);
    tally.longestWork = std::max(tally.longestWork, config.DamageTime[3] * t);
  }

  // For example, fuel ending at 7.5 with a serial part of 2.5, and tyres ending at 9 with none,
  // give 9 + 2.5 = 11.5 seconds.
  const float total = tally.longestEnd + tally.serialTime;
  if (player) {
    const std::int32_t count = std::min(plannedStopCount, kPlannedStops);
    if (count > 0 && rules != nullptr) {
      // Presets the menu's fuel for the following stop, which is why it comes after this stop's
      // fuel was read. The index is held at the last planned entry once the plan runs out.
      const std::int32_t next = std::min(rules->pitStops + 1, count - 1);
      choices[kFuelItem].current = plannedStops[static_cast<std::size_t>(next)].fuelChoice;
    }
    const std::string label = Tr(tally.bottleneck.c_str());
    // The bottleneck is listed with the whole stop's time, unless its label already appears with a
    // serial part of its own.
    if (!tally.bottleneck.empty() && description.find(label) == std::string::npos)
      AddToDescription(tally.bottleneck.c_str(), total);
  }
  // A zero length makes serviceEnd equal to the start, so the next update finishes the stop at
  // once.
  if (slot_.ControlKind() == SessionCar::kComputer && slot_.AI().ShouldRetire()) return 0.0f;
  return total;
}

// The brand on the vehicle wins; the pit record's own one serves only when the vehicle has none.
const TireBrand* PitStopState::FittedBrand() const {
  return slot_.vehicle.tyreBrand != nullptr ? slot_.vehicle.tyreBrand : tyreBrand;
}

// For each failed tyre not already asked for, selects the narrowest available item covering it. If
// front left and front right fail and only the front pair is offered, the first wheel sets that
// item and the second finds it already chosen.
void PitStopState::AskTyresForDamagedWheels() {
  const Vehicle& car = slot_.vehicle;
  const TireBrand* carBrand = FittedBrand();
  const std::uint8_t asked = WheelsAsked(choices);
  for (std::int32_t w = 0; w < kWheelCount; ++w) {
    if ((asked & (1u << w)) != 0 || !car.IsTyreFailed(w)) continue;
    const std::int32_t fitted = car.fittedCompound[static_cast<std::size_t>(w)];
    for (const std::int32_t item : kWheelItems[w]) {
      PitChoice& choice = choices[static_cast<std::size_t>(item)];
      if (choice.available == 0) continue;
      // The same compound again; left alone when the menu offers none such.
      for (std::int32_t n = 1; choice.current == 0 && fitted >= 0; ++n) {
        const TireCompound* offered = GetCompoundChoice(n, item);
        if (offered == nullptr) break;
        if (CompoundIndex(carBrand, *offered) == fitted) choice.current = n;
      }
      break;
    }
  }
}

// Adds the tyre work to the caller's tally through the references, sets the jack times and fits
// the compounds. With no wheel asked for it returns early and leaves all of these untouched.
void PitStopState::ChangeTyres(float p, float& longestEnd, float& serialTime, std::string& bottleneck) {
  Vehicle& car = slot_.vehicle;
  const std::uint8_t wheels = WheelsAsked(choices);
  if (wheels == 0) return;

  std::int32_t count = 0;
  float longestWheel = 0.0f;
  for (std::int32_t w = 0; w < kWheelCount; ++w) {
    if ((wheels & (1u << w)) == 0) continue;
    ++count;
    // Maps a draw from -1 to 1 onto 0 to 1; the fourth power then keeps most delays small. A
    // middling 0.5 costs 0.0625 of TireTime[2], and only a value near 1 costs nearly all of it.
    // The slowest wheel counts.
    const float x = std::asin(randomSource.NextSigned()) / std::numbers::pi_v<float> + 0.5f;
    longestWheel = std::max(longestWheel, config.TireTime[2] * x * x * x * x);
    PitChoice& pressure = choices[static_cast<std::size_t>(kFirstPressureItem + w)];
    pressure.applied = pressure.current;
  }
  // One or two wheels take the first time, three or four the second.
  const float t = (count < 3 ? config.TireTime[0] : config.TireTime[1]) + longestWheel;
  const float fraction = config.TireTime[3];
  serialTime += (1.0f - fraction) * t;
  // The same split as StopTally::Task, with one extra second before the side-by-side part ends.
  const float end = p + 1.0f + fraction * t;
  if (end > longestEnd) {
    longestEnd = end;
    bottleneck = "TIRES:";
  }
  jackStart = serviceStart;
  jackEnd = serviceStart + t + p;

  // The new tyres: each item's chosen compound, where the car's brand has it.
  const TireBrand* carBrand = FittedBrand();
  // Items run from all four tyres down to single wheels, so a narrower choice overrides a wider
  // one on the wheels they share.
  for (std::int32_t item = kFirstTyreItem; item <= kLastTyreItem; ++item) {
    const TireCompound* chosen = GetCompoundChoice(choices[static_cast<std::size_t>(item)].current, item);
    const std::int32_t compound = chosen != nullptr ? CompoundIndex(carBrand, *chosen) : -1;
    if (compound < 0) continue;
    doneFlags[static_cast<std::size_t>(item)] = 1;
    const std::uint8_t itemWheels = kItemWheels[item - kFirstTyreItem];
    // The last wheel to be changed is found first so that SetWheelCompound can be told which call
    // completes the item. For the left tyres that is wheel 2; if no wheel qualifies it stays -1
    // and the loop below does not run.
    std::int32_t last = -1;
    for (std::int32_t w = 0; w < kWheelCount; ++w)
      if ((itemWheels & (1u << w)) != 0 && !(config.DamagedTiresOnly && !car.IsTyreFailed(w))) last = w;
    for (std::int32_t w = 0; w <= last; ++w) {
      if ((itemWheels & (1u << w)) == 0 || (config.DamagedTiresOnly && !car.IsTyreFailed(w))) continue;
      const float pressure = static_cast<float>(choices[static_cast<std::size_t>(kFirstPressureItem + w)].Value());
      // A chosen pressure of 0 or less leaves the wheel's present pressure alone.
      if (pressure > 0.0f) car.wheels[static_cast<std::size_t>(w)].pressure = pressure;
      car.SetWheelCompound(w, compound, w == last, true);
    }
  }
}
