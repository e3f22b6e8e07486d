// What the weather sends and takes: the state record, the wet session and
// the fog and sky values the AI waypoint file may give.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "foundation/text/textutil.h"
#include "world/weather/weather.h"
#include "world/weather/weathersession.h"

WeatherState Weather::PackState() const {
  return WeatherState::Pack(darkness, rain, onPathWetness, offPathWetness, ambientTemperature, trackTemperature,
                            Linked<WeatherSession>().StartTimeOfDay(), wetSession, timeScale);
}

// Overwrites the live conditions with the record's values, so they carry its rounding, such as a
// start time in steps of 900 s.
void Weather::ApplyStateRecord(const WeatherState& state) {
  darkness = state.Darkness();
  rain = state.Rain();
  onPathWetness = state.OnPath();
  offPathWetness = state.OffPath();
  ambientTemperature = state.Ambient();
  trackTemperature = state.Track();
  // Goes through the setter while wetSession still holds the old value, since the setter acts on
  // the change from dry to wet.
  SetWetSession(state.WetSession());
  Linked<WeatherSession>().SetStartTimeOfDay(state.StartTimeOfDay());
  timeScale = state.TimeScale();
  // A big change shows at once, a small one blends over two seconds.
  stepCountdown = std::fabs(shownDarkness - darkness) > 0.5f ? 0.0f : 2.0f;
  // Comes after both wetness values have been replaced.
  BuildWetnessProfile();
}

// The lock is released only on the change from dry to wet, so repeated wet records don't release
// it again.
void Weather::SetWetSession(bool flag) {
  WeatherSession& session = Linked<WeatherSession>();
  if (flag && !wetSession && session.SetupFreezeRule() == 2 && !session.ServerSessionSettingsReceived())
    session.ReleaseSetupLock();
  wetSession = flag;
}

void Weather::SetFogPivot(float pivot) {
  // A NaN becomes 0.125, and the limits keep both divisors below away from 0. A pivot of 0.125
  // gives inverses of 8 and about 1.143.
  fogPivot = std::clamp(pivot == pivot ? pivot : 0.125f, 0.01f, 0.99f);
  inversePivot = 1.0f / fogPivot;
  inverseRest = 1.0f / (1.0f - fogPivot);
}

void Weather::SetSkyFactors(float a, float b) {
  skyFactors[0] = std::clamp(1.0f - a, 0.0f, 1.0f);
  // The second factor is never below the first: a = 0.3 and b = 0.6 give 0.7 and 0.4, and the 0.4
  // is raised to 0.7.
  skyFactors[1] = std::max(std::min(1.0f - b, 1.0f), skyFactors[0]);
}

// A key with too few numbers, or one not listed, changes nothing; numbers beyond those needed are
// ignored. In fogPoints, index 1 is the intermediate fog and 2 the rainy one.
void Weather::SetWaypointValue(const char* key, std::span<const float> v) {
  const auto has = [&v](std::size_t n) { return v.size() >= n; };
  if (StrIEqual(key, "IntermediateFogLevel") && has(1)) {
    SetFogPivot(v[0]);
  } else if (StrIEqual(key, "IntermediateFogPlanes") && has(2)) {
    fogPoints[1].start = v[0];
    fogPoints[1].end = v[1];
  } else if (StrIEqual(key, "RainyFogPlanes") && has(2)) {
    fogPoints[2].start = v[0];
    fogPoints[2].end = v[1];
  } else if (StrIEqual(key, "FogDensity") && has(2)) {
    fogPoints[1].density = std::clamp(v[0], 0.0f, 1.0f);
    fogPoints[2].density = std::clamp(v[1], 0.0f, 1.0f);
  } else if (StrIEqual(key, "IntermediateFogColor") && has(3)) {
    intermediateFogColour = Rgb{v[0], v[1], v[2]};
  } else if (StrIEqual(key, "RainyFogColor") && has(3)) {
    rainyFogColour = Rgb{v[0], v[1], v[2]};
  } else if (StrIEqual(key, "RainyDarkness") && has(2)) {
    SetSkyFactors(v[0], v[1]);
  }
}
