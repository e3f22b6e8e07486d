/*
 * Turns the session's rules into stop laps, fuel for the stops and starting fuel.
 * ReadSeasonPitValues fills the window and strategy of the input first; MakePitPlan then presets
 * every entry and hands race types to PlanRace and the others to PlanRuns. Both planners rely on
 * those presets, because an entry they leave alone must still read as "no stop". Random draws come
 * from the caller's generator, so adding or reordering one changes the plans that follow.
 */
#include "ai/strategy/pitplan.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/base/trace.h"
#include "foundation/datatree/datanode.h"

namespace {

constexpr float kNoStopFuel = 9999.9f;
// One less than PitPlan::kEntries, so laps[k + 1] exists even for the last stop.
constexpr std::int32_t kMaxStops = 4;
// A season's window and stop laps beyond this are taken as a typing error.
constexpr long kMaxLaps = 9999;
// Races of this length (seconds) are run with one stop at lap 10..18.
constexpr float kOneStopRaceFrom = 2370.0f;
constexpr float kOneStopRaceTo = 3030.0f;
// Where the stop laps start in a strategy text ("2 - 15,30").
constexpr std::size_t kLapsOffset = 3;

bool IsRaceType(std::int32_t type) { return type >= 10 && type <= 13; }

// Whole laps of fuel; at most the largest float's worth of them.
float FuelFor(double laps, float fuelPerLap) { return static_cast<float>(laps * static_cast<double>(fuelPerLap)); }

// Reads the driver's stop laps into plan.laps; a lap that does not read or
// lies out of range stays at the race laps (so it and the stops after it
// are dropped with the late ones).
void ReadStrategy(const PitPlanInput& in, PitPlan& plan) {
  const std::string& text = in.strategy;
  if (text.size() <= kLapsOffset) {
    TRACE(1, "PitStopStrategies: \"%s\" is too short, no strategy", text.c_str());
    return;
  }
  const char first = text[0];
  // Any other first character means up to four stops; laps that were not read stay at the race
  // laps and PlanRace cuts them off. "2 - 15,30" gives laps 15 and 30, as strtol skips the blank.
  plan.count = first >= '1' && first <= '4' ? first - '0' : kMaxStops;
  const char* p = text.c_str() + kLapsOffset;
  for (std::int32_t k = 0; k < plan.count; ++k) {
    if (k > 0) {
      if (*p != ',') break;
      ++p;
    }
    char* end = nullptr;
    const long lap = std::strtol(p, &end, 10);
    if (end == p) break;
    p = end;
    if (lap < 1 || lap > kMaxLaps) {
      TRACE(1, "PitStopStrategies: stop lap %ld out of range 1..%ld", lap, kMaxLaps);
      break;
    }
    plan.laps[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(lap);
  }
}

void PlanRace(const PitPlanInput& in, PitPlan& plan, RandGenerator& rand) {
  if (!in.strategy.empty()) {
    ReadStrategy(in, plan);
    plan.laps[static_cast<std::size_t>(plan.count)] = in.raceLaps;
    // Cars that use fuel slower stop later; with no fuel use at all the
    // laps stand as written.
    if (in.fuelMultiplier != 0)
      for (std::int32_t k = 0; k < plan.count; ++k) {
        std::int32_t& lap = plan.laps[static_cast<std::size_t>(k)];
        // An entry at the race laps marks no stop; scaling it would turn it into a real one. With
        // multiplier 2, lap 15 becomes 7.
        if (lap != in.raceLaps)
          lap = static_cast<std::int32_t>(static_cast<float>(lap) * (1.0f / static_cast<float>(in.fuelMultiplier)));
      }
  }
  for (std::int32_t k = 0; k < plan.count; ++k) {
    // In a 50-lap race a stop at lap 45 stays, while one at 46 is dropped with all after it.
    if (static_cast<double>(plan.laps[static_cast<std::size_t>(k)]) > static_cast<double>(in.raceLaps) - 5.0) {
      plan.count = k;
      for (std::int32_t j = k; j < PitPlan::kEntries; ++j) plan.laps[static_cast<std::size_t>(j)] = in.raceLaps;
      break;
    }
  }
  for (std::int32_t k = 0; k < plan.count; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // Fuel for the stint up to the next stop or the finish, so it must follow the cut above. Stops
    // at 15 and 30 of 50 laps get 15 and 20 laps of fuel.
    plan.fuel[i] = FuelFor(static_cast<double>(plan.laps[i + 1]) - plan.laps[i], in.fuelPerLap);
  }
  if (in.fuelMultiplier == 0 && in.tyreWearMultiplier == 0) {
    plan.count = 0;
    plan.laps[0] = in.raceLaps;
  }
  // Comes last, so it overrides both a written strategy and the zero count just above.
  if (in.raceSeconds >= kOneStopRaceFrom && in.raceSeconds <= kOneStopRaceTo) {
    plan.count = 1;
    plan.laps[0] = 10 + rand.Next() % 9;
    plan.laps[1] = in.raceLaps;
  }
}

// Runs of practice, qualifying and warm-up: stop laps and their fuel.
void PlanRuns(const PitPlanInput& in, PitPlan& plan, RandGenerator& rand) {
  const std::int32_t type = in.sessionType;
  if (type == 0 && in.autocalibrate) {
    plan.count = 0;
    // A lap no run reaches. The starting fuel derived from it is huge, and PlanPitStrategy limits
    // it to the tank capacity.
    plan.laps[0] = 999999;
    return;
  }
  bool addTwo = true;
  if (type == 0 || type == 1 || type == 2 || type == 9) {
    plan.count = rand.Next() % 2 == 0 ? 3 : 4;
    std::int32_t lap = 0;
    for (std::int32_t k = 0; k < plan.count; ++k) {
      // Stops follow each other by 3 to 7 laps.
      lap += rand.Next() % 5 + 3;
      plan.laps[static_cast<std::size_t>(k)] = lap;
    }
  } else if (type == 3 || type == 4) {
    // One draw in 25 gives three stops instead of four, at laps 11, 23, 35 and 47.
    plan.count = rand.Next() % 25 == 0 ? 3 : 4;
    for (std::int32_t k = 0; k < plan.count; ++k) plan.laps[static_cast<std::size_t>(k)] = 11 + 12 * k;
  } else if (type == 5 || type == 6) {
    plan.count = 4;
    std::int32_t lap = 0;
    for (std::int32_t k = 0; k < plan.count; ++k) {
      lap += 3 + rand.Next() % 2;
      plan.laps[static_cast<std::size_t>(k)] = lap;
      plan.fuel[static_cast<std::size_t>(k)] = 5.0f * in.fuelPerLap;
    }
    addTwo = false;
  } else if (type == 7 || type == 8) {
    plan.count = 1;
    plan.laps[0] = 3;
    plan.fuel[0] = 5.0f * in.fuelPerLap;
    addTwo = false;
  } else {
    return;
  }
  if (!addTwo) return;
  for (std::int32_t k = 0; k < plan.count; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // Two laps more than the stint: stops at 11 and 23 put in fuel for 14 laps at the first.
    plan.fuel[i] = FuelFor(static_cast<double>(plan.laps[i + 1]) - plan.laps[i] + 2.0, in.fuelPerLap);
  }
}

}  // namespace

void ReadSeasonPitValues(const DataNode* seasonRace, const char* driverName, PitPlanInput& input) {
  input.window = -1;
  input.strategy.clear();
  if (seasonRace == nullptr) return;
  if (const char* window = seasonRace->GetValue("PitWindow")) {
    char* end = nullptr;
    const long laps = std::strtol(window, &end, 10);
    // Without digits, end stays at window; text after a valid number is ignored.
    if (end != window && laps >= 1 && laps <= kMaxLaps)
      input.window = static_cast<std::int32_t>(laps);
    else
      TRACE(1, "PitWindow \"%s\" is not a lap count of 1..%ld, no window", window, kMaxLaps);
  }
  const DataNode* strategies = seasonRace->FindChild("PitStopStrategies");
  if (strategies == nullptr || driverName == nullptr || *driverName == '\0') return;
  const char* text = strategies->GetValue(driverName);
  if (text == nullptr) return;
  if (*text == '\0')
    TRACE(1, "PitStopStrategies: no stops given for %s, no strategy", driverName);
  else
    input.strategy = text;
}

PitPlan MakePitPlan(const PitPlanInput& in, RandGenerator& rand) {
  PitPlan plan;
  // Spreads the stops of the field by a lap either way: a window of 20 becomes 19, 20 or 21, and
  // never less than 1.
  if (in.window != -1) plan.window = std::max(1, in.window + rand.Next() % 3 - 1);
  if (in.fuelMultiplier != 1 || in.tyreWearMultiplier != 1) plan.window = -1;
  plan.laps.fill(in.raceLaps);
  plan.fuel.fill(kNoStopFuel);
  if (IsRaceType(in.sessionType))
    PlanRace(in, plan, rand);
  else
    PlanRuns(in, plan, rand);
  // Scaling can bring an early stop down to 0: lap 2 with multiplier 3 does.
  plan.laps[0] = std::max(1, plan.laps[0]);
  const double runLaps =
      IsRaceType(in.sessionType) ? static_cast<double>(in.raceLaps) + in.formationLaps : plan.laps[0];
  // A race counts its full distance, not the first stint: 50 laps and a formation lap give 53 laps
  // of fuel. Other sessions count up to the first stop.
  plan.startFuel = in.fuelMultiplier == 0 ? 1.0f : FuelFor(runLaps + 2.0, in.fuelPerLap);
  return plan;
}
