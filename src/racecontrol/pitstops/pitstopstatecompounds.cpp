// The tyre compounds the pit menu's tyre items offer: those of the car's
// tyre brand that the locked compounds, the free settings and the weather
// allow.
#include <array>

#include "racecontrol/pitstops/pitmenuitems.h"
#include "racecontrol/pitstops/pitmenusettings.h"
#include "racecontrol/pitstops/pitstopstate.h"
#include "racecontrol/rules/vehiclerules.h"
#include "vehicle/tyres/tirebrand.h"

namespace {

constexpr std::int32_t kDaySessionsFrom = 9;  // the warm-up and the races, and the test day (0)

// The locked-compound position each tyre item reads.
constexpr std::array<std::int32_t, 9> kLockedPosition = {0, 0, 2, 0, 0, 0, 1, 2, 3};

// Choice n (1 on) of the compounds allowed where `locked` (a compound index,
// -1 none) holds the dry ones, or null.
const TireCompound* AllowedCompound(const TireBrand& brand, std::int32_t locked, const PitMenuSettings& settings,
                                    std::int32_t n) {
  const bool wetAllowed = settings.sessionType == 0 || settings.sessionType >= kDaySessionsFrom || settings.rained;
  const TireCompound* lockedCompound =
      locked >= 0 && locked < brand.CompoundCount() ? &brand.compounds[static_cast<std::size_t>(locked)] : nullptr;
  for (const TireCompound& compound : brand.compounds) {
    const bool allowed = compound.wetWeather ? wetAllowed : lockedCompound == nullptr || &compound == lockedCompound;
    if (allowed && --n == 0) return &compound;
  }
  return nullptr;
}

// The index of a compound of the brand.
std::int32_t IndexOf(const TireBrand& brand, const TireCompound* compound) {
  return static_cast<std::int32_t>(compound - brand.compounds.data());
}

}  // namespace

const TireCompound* PitStopState::GetCompoundChoice(std::int32_t n, std::int32_t item) const {
  if (n <= 0 || !IsTireItem(item) || tyreBrand == nullptr) return nullptr;
  const PitMenuSettings settings = PitMenuSettings::Current();
  if ((config.CompoundRestrictions & 1) == 0 && (settings.freeSettings & PitMenuSettings::kFreeTireCompound) != 0)
    return n <= tyreBrand->CompoundCount() ? &tyreBrand->compounds[static_cast<std::size_t>(n - 1)] : nullptr;
  const VehicleRules* rules = Rules();
  const std::size_t position = static_cast<std::size_t>(kLockedPosition[static_cast<std::size_t>(item - kPitAllTires)]);
  const std::int32_t locked = rules != nullptr ? rules->lockedCompounds[position] : -1;
  return AllowedCompound(*tyreBrand, locked, settings, n);
}

void PitStopState::CountCompoundChoices() {
  for (std::int32_t item = kPitAllTires; item <= kPitRearRightTire; ++item) {
    std::int32_t count = 1;
    while (GetCompoundChoice(count, item) != nullptr) ++count;
    choices[static_cast<std::size_t>(item)].count = count;
  }
}

std::int32_t PitStopState::SnapCompound(std::int32_t wheel, std::int32_t compound) const {
  if (wheel < 0 || wheel > 3 || tyreBrand == nullptr) return compound;
  const std::int32_t item = kPitFrontLeftTire + wheel;
  const bool known = compound >= 0 && compound < tyreBrand->CompoundCount();
  const TireCompound* first = nullptr;
  const TireCompound* firstSameWeather = nullptr;
  for (std::int32_t n = 1;; ++n) {
    const TireCompound* allowed = GetCompoundChoice(n, item);
    if (allowed == nullptr) break;
    if (known && IndexOf(*tyreBrand, allowed) == compound) return compound;
    if (first == nullptr) first = allowed;
    if (firstSameWeather == nullptr && known &&
        allowed->wetWeather == tyreBrand->compounds[static_cast<std::size_t>(compound)].wetWeather)
      firstSameWeather = allowed;
  }
  if (firstSameWeather != nullptr) return IndexOf(*tyreBrand, firstSameWeather);
  return first != nullptr ? IndexOf(*tyreBrand, first) : compound;
}
