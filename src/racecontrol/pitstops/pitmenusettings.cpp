/*
 * Gathers what the pit menu needs from the game, weather, steward and player file into one value.
 * Free settings stay at their all-free default unless both the session and the parc fermé rule
 * hold the car.
 */
#include "racecontrol/pitstops/pitmenusettings.h"

#include "app/game.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/scoring/scoringsetting.h"
#include "racecontrol/steward.h"
#include "world/weather/weather.h"

namespace {

constexpr std::int32_t kFirstParcFermeSession = 9;  // the warm-up, then the races
constexpr std::int32_t kLastSession = 13;
constexpr std::int32_t kParcFermeUnlessRain = 2;

// A negative player value means no choice of their own, so GetFreeSettings() decides instead; 0 is
// a real value and is kept.
std::int32_t FreeSettingsValue(const PlayerFileItems& player) {
  const std::int32_t value = player.freeSettings[kModeCurrent].value;
  return value >= 0 ? value : GetFreeSettings();
}

}  // namespace

PitMenuSettings PitMenuSettings::Current() {
  const PlayerFileItems& player = Linked<PlayerFileItems>();
  PitMenuSettings settings;
  settings.sessionType = game.sessionType;
  settings.rained = Linked<Weather>().wetSession;
  const std::int32_t parcFerme = Linked<Steward>().parcFerme;
  const bool parcFermeSession = game.sessionType >= kFirstParcFermeSession && game.sessionType <= kLastSession;
  // Rule 1 holds in wet and dry; rule 2 needs a dry session, so settings.rained must be filled
  // before this line.
  const bool heldByRule = parcFerme == 1 || (parcFerme == kParcFermeUnlessRain && !settings.rained);
  if (parcFermeSession && heldByRule) settings.freeSettings = FreeSettingsValue(player);
  settings.relativeFuel = player.relativeFuelStrategy.value != 0;
  settings.imperial = player.measurementUnits.value == 1;
  settings.stintOffset = player.raceStintOffset.value;
  settings.networkClient = (game.networkRole & 1) == 0;
  return settings;
}
