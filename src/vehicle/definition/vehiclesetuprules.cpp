// The garage's rules: the setters with their left/right partners, the rule
// pass that keeps a setup legal, and the test whether a value can move.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/game.h"
#include "foundation/base/link.h"
#include "profile/content/seasonraces.h"
#include "vehicle/definition/garagecar.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"

namespace {

// Carries out changes to a setup and keeps the result within the rules. A setter stores the wanted
// index, runs the rule pass, copies to the left or right partner while Symmetric is on, runs the
// pass again and then compares with the old index before it touches the change flags. The steps of
// the pass run in a fixed order, so a later one can overrule an earlier one. The test whether a
// value can move goes through the same setters on the live setup and puts the saved state back
// afterwards.
constexpr int kAllValues = -1;
constexpr double kFastDamperMargin = 1.0001;
constexpr double kMinimumRearRideHeight = 0.1523746;
// Left corners are even, right ones odd, and the rear starts at 2; the mirroring and the choice of
// axle names rely on this order.
constexpr int kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3;
constexpr int kCompoundsMustMatch = 2;  // the pit-menu's compound rule bit
constexpr std::size_t kLimitKeySize = 32;
constexpr std::size_t kDamperLimitKeySize = 127;
constexpr std::int32_t kNoVehicle = -1, kRemoteControl = 2;  // slot control kinds

// The slow and fast members of the third-spring damper pairs (car values),
// and of the corner damper pairs (k).
constexpr std::array<std::pair<int, int>, 4> kThirdSpringDampers{{
    {VehicleSetup::kFront3rdSlowBump, VehicleSetup::kFront3rdFastBump},
    {VehicleSetup::kFront3rdSlowRebound, VehicleSetup::kFront3rdFastRebound},
    {VehicleSetup::kRear3rdSlowBump, VehicleSetup::kRear3rdFastBump},
    {VehicleSetup::kRear3rdSlowRebound, VehicleSetup::kRear3rdFastRebound},
}};
constexpr std::array<std::pair<int, int>, 2> kCornerDampers{{
    {VehicleSetup::kSlowBump, VehicleSetup::kFastBump},
    {VehicleSetup::kSlowRebound, VehicleSetup::kFastRebound},
}};

// Left and right car values copied while Symmetric is on.
constexpr std::array<std::pair<int, int>, 3> kCarPairs{{
    {VehicleSetup::kLeftFenderFlare, VehicleSetup::kRightFenderFlare},
    {VehicleSetup::kLeftCaster, VehicleSetup::kRightCaster},
    {VehicleSetup::kLeftTrackBar, VehicleSetup::kRightTrackBar},
}};

// The two corners of an axle differ only in the lowest bit: 2 ^ 1 = 3 and 3 ^ 1 = 2.
int MirrorCorner(int corner) { return corner ^ 1; }

// A race limit of the current season race: false when the key is missing.
bool RaceLimit(const char* key, std::size_t size, double& limit) {
  std::string text;
  // On a missing key limit keeps its former content, so a caller must test the result before using
  // it.
  if (GetSeasonRaceString(text, size, key, nullptr) != 0) return false;
  limit = std::atof(text.c_str());
  return true;
}

// The limits "Min<key>" and "Max<key>" on one value; the maximum last.
void ApplyMinMax(GarageValue& value, const std::string& minKey, const std::string& maxKey, std::size_t size) {
  // Each bound is optional. The maximum acts on the index that the minimum has left, so it has the
  // last word if the two conflict.
  double limit = 0.0;
  if (RaceLimit(minKey.c_str(), size, limit)) value.RaiseAbove(limit, false);
  if (RaceLimit(maxKey.c_str(), size, limit)) value.LowerBelow(limit);
}

// The player's car is driven here and its pit record decides compounds.
SlotPit* LocalPlayerPit() {
  // Null means that the rule pass leaves out the pit record's compound restriction.
  Slot* player = Linked<DynMan>().PlayerSlot();
  if (player == nullptr) return nullptr;
  const std::int32_t kind = player->ControlKind();
  return kind == kNoVehicle || kind == kRemoteControl ? nullptr : &player->pit;
}

}  // namespace

void VehicleSetup::SetValue(int n, std::int32_t index) {
  if (n < 0 || n >= kCarValueCount) return;
  GarageValue& value = CarValue(n);
  // Kept for the comparison at the end: a request that the rules push back to the old index counts
  // as no change.
  const std::int32_t old = value.Setting;
  value.SetIndex(index);
  if (Symmetric) {
    // Run before the copying, so that the partner takes over an index the rules have already
    // treated.
    ApplyRules(kCarGroup, n);
    for (const auto& [left, right] : kCarPairs) {
      // The value just set leads its own pair; the others follow the right.
      if (n == left) {
        AdoptSetting(General(left), General(right));
      } else {
        AdoptSetting(General(right), General(left));
      }
    }
  }
  // The only pass while Symmetric is off; otherwise the second one, after the copies.
  ApplyRules(kCarGroup, n);
  if (value.Setting == old) return;
  changed = true;
  // Fuel, compounds and the pit-stop values mark the setup as changed but leave Custom alone.
  // Custom matters beyond display, as Pack sends the sliders only while it is off.
  const bool planOnly = n == kFuel || n == kFrontTireCompound || n == kRearTireCompound || n >= kGeneralValueCount;
  if (!planOnly) Custom = true;
}

// Works like SetValue, but the partner is the same value on the mirrored corner, and a change
// always turns Custom on.
void VehicleSetup::SetCornerValue(int corner, int k, std::int32_t index) {
  if (corner < 0 || corner >= kCornerCount || k < 0 || k >= kCornerValueCount) return;
  GarageValue& value = Corner(corner, k);
  const std::int32_t old = value.Setting;
  value.SetIndex(index);
  if (Symmetric) {
    ApplyRules(corner, k);
    AdoptSetting(value, Corner(MirrorCorner(corner), k));
  }
  // The copy can overwrite the front-right ride height, which the race limits derive from the
  // other three corners, so the pass has to run again.
  ApplyRules(corner, k);
  if (value.Setting == old) return;
  Custom = true;
  changed = true;
}

// Treats one value, or the whole setup when group or n is -1. It does not touch Custom or changed
// itself; that is left to the setters.
void VehicleSetup::ApplyRules(int group, int n) {
  const bool full = group == kAllValues || n == kAllValues;
  const bool car = !full && group == kCarGroup;
  const auto carValue = [&](int value) { return full || (car && n == value); };

  // 1. A higher gear always sits on a higher index than the gear below.
  for (int gear = kGear1; gear <= kGear7; ++gear) {
    if (!carValue(gear)) continue;
    GarageValue& value = General(gear);
    // Only the gear being treated moves, its neighbours stay. With the gear above at index 10, a
    // wish for 12 becomes 9.
    if (gear < kGear7 && General(gear + 1).Present && value.Setting >= General(gear + 1).Setting) {
      value.Setting = std::max(General(gear + 1).Setting - 1, 0);
    }
    // With the gear below at index 5, a wish for 4 becomes 6, but not more than the last choice. A
    // full pass climbs from the lowest gear, so each gear is compared with a lower one that was
    // already treated.
    if (gear > kGear1 && value.Setting <= General(gear - 1).Setting) {
      value.Setting = std::min(General(gear - 1).Setting + 1, value.Count - 1);
    }
  }

  // 2. Fast dampers follow or are held below their slow partners.
  if (ApplySlowToFastDampers) {
    // The first argument is the source. All pairs are copied, whichever value was set.
    for (const auto& [slow, fast] : kThirdSpringDampers) AdoptSetting(General(slow), General(fast));
    for (int c = 0; c < kCornerCount; ++c) {
      for (const auto& [slow, fast] : kCornerDampers) AdoptSetting(Corner(c, slow), Corner(c, fast));
    }
  } else if (LimitFastDampers) {
    for (const auto& [slow, fast] : kThirdSpringDampers) {
      if (full) {
        LimitFastDamper(General(slow), General(fast), false);
      } else if (car && (n == slow || n == fast)) {
        // The last argument tells whether the slow member was the one just set; a full pass hands
        // over false.
        LimitFastDamper(General(slow), General(fast), n == slow);
      }
    }
    for (int c = 0; c < kCornerCount; ++c) {
      if (!full && c != group) continue;
      for (const auto& [slow, fast] : kCornerDampers) {
        if (!full && n != slow && n != fast) continue;
        const bool limited = LimitFastDamper(Corner(c, slow), Corner(c, fast), !full && n == slow);
        // Both members go to the other side, so that left and right stay alike after the limiting.
        if (limited && Symmetric) {
          AdoptSetting(Corner(c, slow), Corner(MirrorCorner(c), slow));
          AdoptSetting(Corner(c, fast), Corner(MirrorCorner(c), fast));
        }
      }
    }
  }

  // 3. Tyre compounds: the player's pit record allows them, and the pit
  // menu may want both axles on one compound.
  GarageValue& front = General(kFrontTireCompound);
  GarageValue& rear = General(kRearTireCompound);
  // The pit record belongs to the player's car, so other setups, such as one being loaded
  // elsewhere, skip the restriction.
  if (this == &Linked<GarageCar>().setup) {
    if (const SlotPit* pit = LocalPlayerPit()) {
      front.SetIndex(pit->RestrictCompound(0, front.Setting));
      rear.SetIndex(pit->RestrictCompound(2, rear.Setting));
    }
  }
  // The rear axle leads only if its compound was just set; otherwise, full passes included, the
  // front one does.
  if ((pitMenuRules.CompoundRestrictions & kCompoundsMustMatch) != 0) {
    if (car && n == kRearTireCompound) {
      front.SetIndex(rear.Setting);
    } else {
      rear.SetIndex(front.Setting);
    }
  }

  // 4. The race's limits.
  if (Rules == 1) ApplyRaceLimits(group, n);

  // 5. A value the car cannot adjust stays at its default.
  const auto restore = [](GarageValue& value) {
    if (!value.Adjustable()) value.Setting = value.Default;
  };
  // Coming after the race limits, this returns a fixed value to its default even if a limit has
  // moved it.
  if (full) {
    for (auto& values : corners) std::for_each(values.begin(), values.end(), restore);
    std::for_each(general.begin(), general.end(), restore);
    std::for_each(pitStops.begin(), pitStops.end(), restore);
  } else {
    restore(ValueOf(group, n));
  }
}

// Called by the rule pass only when Rules is 1. The order counts: the rear ride heights must be
// settled before the front-right one is worked out from them.
void VehicleSetup::ApplyRaceLimits(int group, int n) {
  const bool full = group == kAllValues || n == kAllValues;
  const bool car = !full && group == kCarGroup;
  const bool corner = !full && group >= 0 && group < kCornerCount;
  const auto carValue = [&](int value) { return full || (car && n == value); };
  double limit = 0.0;

  if (carValue(kRW)) ApplyMinMax(General(kRW), "MinRearSpoilerAngle", "MaxRearSpoilerAngle", kLimitKeySize);

  if (RaceLimit("MinRearSpring", kLimitKeySize, limit)) {
    for (int c = kRearLeft; c <= kRearRight; ++c) {
      if (full || (corner && group == c && n == kSpring)) Corner(c, kSpring).RaiseAbove(limit, false);
    }
  }

  static const char* const kDamperNames[] = {"SlowBump", "FastBump", "SlowRebound", "FastRebound"};
  for (int c = 0; c < kCornerCount; ++c) {
    const char* side = c < kRearLeft ? "Front" : "Rear";
    for (int d = 0; d < 4; ++d) {
      // Relies on the four damper numbers being consecutive in the order of kDamperNames. Corner 2
      // with d = 1 gives the keys "MinRearFastBump" and "MaxRearFastBump".
      const int k = kSlowBump + d;
      if (!full && !(corner && group == c && n == k)) continue;
      ApplyMinMax(Corner(c, k), std::string("Min") + side + kDamperNames[d],
                  std::string("Max") + side + kDamperNames[d], kDamperLimitKeySize);
    }
  }

  if (carValue(kCGRear) && RaceLimit("MaxRearWeight", kLimitKeySize, limit)) General(kCGRear).LowerBelow(limit);

  GarageValue& fuel = General(kFuel);
  if (carValue(kFuel) && RaceLimit("MaxFuelCapacity", kLimitKeySize, limit)) {
    // Choices go from the top until the last lies below the capacity; one
    // always stays.
    if (fuel.Count > 1 && fuel.ValueAt(fuel.Count - 1) >= limit) {
      // A copy searches for the last allowed choice, so the fuel's own index is not disturbed. If
      // the copy ends at index 79, Count becomes 80.
      GarageValue last = fuel;
      last.Setting = fuel.Count - 1;
      last.LowerBelow(limit);
      fuel.Count = last.Setting + 1;
    }
    // Stored once more so that SetIndex sees the index against the new Count.
    fuel.SetIndex(fuel.Setting);
  }

  if (carValue(kFinalDrive) && RaceLimit("FinalDriveRatio", kLimitKeySize, limit)) {
    GarageValue& final = General(kFinalDrive);
    std::int32_t best = 0;
    for (std::int32_t j = 1; j < final.Count; ++j) {
      // Picks the nearest ratio; a tie keeps the lower index. For ratios 3.2, 3.5 and 3.9 and a
      // limit of 3.6 the distances are 0.4, 0.1 and 0.3, so index 1 wins.
      if (std::abs(gearRatios.FinalRatio(j) - limit) < std::abs(gearRatios.FinalRatio(best) - limit)) best = j;
    }
    final.Setting = best;
  }

  // Outside test days the fuel goes to its last choice, which is why Count has to be cut first.
  if (carValue(kFuel) && game.sessionType != Game::kTestDay) fuel.Setting = std::max(fuel.Count - 1, 0);

  const bool roadCourse = Linked<VehicleRaceControl>().RoadCourse();
  const bool rideHeight = full || (corner && n == kRideHeight);
  if (rideHeight) {
    GarageValue& rearLeft = Corner(kRearLeft, kRideHeight);
    GarageValue& rearRight = Corner(kRearRight, kRideHeight);
    if (!roadCourse) {
      rearRight.RaiseAbove(kMinimumRearRideHeight, true);
    } else if (rearLeft.Value() < kMinimumRearRideHeight && rearRight.Value() < kMinimumRearRideHeight) {
      // One raised side is enough on a road course. The higher one is taken, the right one on a
      // tie, unless the player has just set a rear corner; then that corner is raised.
      GarageValue* raised = rearLeft.Value() > rearRight.Value() ? &rearLeft : &rearRight;
      if (corner && group == kRearLeft) raised = &rearLeft;
      if (corner && group == kRearRight) raised = &rearRight;
      raised->RaiseAbove(kMinimumRearRideHeight, true);
    }
  }

  if (!roadCourse && (full || (car && (n == kFrontTireCompound || n == kRearTireCompound)))) {
    General(kFrontTireCompound).Setting = 0;
    General(kRearTireCompound).Setting = 0;
  }

  if (rideHeight) {
    // Keeps both diagonals equal in sum. Front-left 0.100, rear-right 0.155 and rear-left 0.150
    // give a target of 0.105, rounded to the nearest choice.
    const double target = Corner(kFrontLeft, kRideHeight).Value() + Corner(kRearRight, kRideHeight).Value() -
                          Corner(kRearLeft, kRideHeight).Value();
    GarageValue& frontRight = Corner(kFrontRight, kRideHeight);
    frontRight.Setting = frontRight.NearestIndex(target);
  }
}

// Tries neighbouring choices through the real setters and reports whether the rules let one stand.
bool VehicleSetup::CanChangeValue(int group, int n) {
  const bool car = group == kCarGroup;
  if (car ? (n < 0 || n >= kCarValueCount) : (group < 0 || group >= kCornerCount || n < 0 || n >= kCornerValueCount))
    return false;
  // Every index and both flags, to put back afterwards.
  std::array<std::int32_t, kCornerCount * kCornerValueCount + kCarValueCount> saved{};
  std::size_t i = 0;
  for (auto& values : corners) {
    for (GarageValue& value : values) saved[i++] = value.Setting;
  }
  for (int v = 0; v < kCarValueCount; ++v) saved[i++] = CarValue(v).Setting;
  const bool savedCustom = Custom;
  const bool savedChanged = changed;
  // The race limits can shrink the fuel's Count, so the indices alone would not restore the setup.
  const std::int32_t savedFuelCount = General(kFuel).Count;

  GarageValue& value = ValueOf(group, n);
  const std::int32_t current = value.Setting;
  // The allowed compound may lie several choices away, so all are tried; other values try one step
  // each way, 4 and 6 from index 5.
  const bool everyChoice = car && (n == kFrontTireCompound || n == kRearTireCompound);
  const std::int32_t first = everyChoice ? 0 : std::max(current - 1, 0);
  const std::int32_t last = everyChoice ? value.Count - 1 : std::min(current + 1, value.Count - 1);
  bool moved = false;
  for (std::int32_t candidate = first; candidate <= last && !moved; ++candidate) {
    if (candidate == current) continue;
    if (car) {
      SetValue(n, candidate);
    } else {
      SetCornerValue(group, n, candidate);
    }
    // Any index other than the old one counts, even if the rules changed the candidate.
    moved = value.Setting != current;
  }

  i = 0;
  for (auto& values : corners) {
    // Written directly in the order of saving; going through the setters would run the rules on a
    // half-restored setup.
    for (GarageValue& v : values) v.Setting = saved[i++];
  }
  General(kFuel).Count = savedFuelCount;
  for (int v = 0; v < kCarValueCount; ++v) CarValue(v).Setting = saved[i++];
  Custom = savedCustom;
  changed = savedChanged;
  return moved;
}
