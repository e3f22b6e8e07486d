// The conditions model: the ramps of a cloudiness, the per-second step, the
// wetness across the line and the sky levels.
#include <algorithm>
#include <cmath>

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/sessionslots.h"
#include "world/weather/weather.h"
#include "world/weather/weathersetting.h"
#include "world/weather/weatherwords.h"

namespace {

// Turns a cloudiness, fixed by the setting or interpolated between schedule keys, into darkness,
// rain, wetness and temperatures. Step sets cloudiness and rain first, then dries the two wetness
// values, and last moves the track temperature, since the later stages read the earlier results.
// The key index it advances is shared with the sky level queries, which read the schedule without
// moving it and fall back to darkness and rain when there are no keys.
constexpr float kDayRate = 0.0000727220521664304f;  // 2 pi / 86400
// The cloudiness of the one-key schedule of each "Weather" setting 0..3.
constexpr std::array<float, 4> kFixedCloudiness{0.3f, 0.65f, 0.82f, 0.94f};
// Their air temperature: mean and swing over the day.
constexpr std::array<float, 4> kFixedAmbientMean{20.5f, 17.5f, 15.0f, 13.5f};
// Setting 0 swings from 20.5 - 6.5 = 14 degrees at 01:15 to 27 at 13:15.
constexpr std::array<float, 4> kFixedAmbientSwing{6.5f, 5.5f, 5.0f, 4.5f};

// Dries a wetness by the amount, never below the rain.
float Dry(float wetness, float rain, float amount) {
  // Rain heavier than the wetness soaks the surface at once; only drying takes time.
  if (rain > wetness) return rain;
  if (wetness > 0.0f) wetness = std::max(wetness - amount, rain);
  return wetness;
}

}  // namespace

void Weather::SetCloudiness(float cloudiness) {
  darkness = DarknessFromCloudiness(cloudiness);
  rain = cloudiness <= 0.65f ? 0.0f : RainFromCloudiness(cloudiness);
}

void Weather::BuildWetnessProfile() { wetnessProfile.Build(onPathWetness, offPathWetness); }

void Weather::Step(float dt, float weatherTime, float dayTime, std::int32_t cars) {
  // Runs from 0 at 02:15 to 1 at 14:15, an hour after the fixed settings' air temperature peaks.
  const float heating = (1.0f - std::cos((dayTime - 8100.0f) * kDayRate)) * 0.5f;
  const std::int32_t setting = WeatherSetting();
  float cloudiness = 0.3f;
  if (setting >= 0 && setting <= 3) {
    const auto s = static_cast<std::size_t>(setting);
    const float g = -std::cos((dayTime - 4500.0f) * kDayRate);
    cloudiness = kFixedCloudiness[s];
    ambientTemperature = kFixedAmbientMean[s] + kFixedAmbientSwing[s] * g;
  } else if (!keys.empty()) {
    while (currentKey + 1 < keys.size() && !(keys[currentKey + 1].time > weatherTime)) ++currentKey;
    const WeatherKey& key = keys[currentKey];
    cloudiness = key.cloudiness;
    ambientTemperature = key.ambient;
    if (currentKey + 1 < keys.size() && weatherTime > key.time) {
      const WeatherKey& next = keys[currentKey + 1];
      // The loop above leaves next.time later than weatherTime, and this branch needs key.time
      // before it, so the divisor is positive.
      const float share = std::clamp((weatherTime - key.time) / (next.time - key.time), 0.0f, 1.0f);
      cloudiness += (next.cloudiness - key.cloudiness) * share;
      ambientTemperature += (next.ambient - key.ambient) * share;
    }
  }
  SetCloudiness(cloudiness);

  const float warmth = 0.1f * std::max(0.0f, trackTemperature);
  // Without rain, 20 cars and a 30 degree track take 24/86400 a second off the line's wetness, so
  // full wetness dries in an hour; off the line, where cars do not count, 4/86400 takes six hours.
  onPathWetness = Dry(onPathWetness, rain, dt * (1.0f + static_cast<float>(cars) + warmth) / kDaySeconds);
  offPathWetness = Dry(offPathWetness, rain, dt * (1.0f + warmth) / kDaySeconds);
  BuildWetnessProfile();

  const float target = ambientTemperature + 1.5f - 3.0f * (onPathWetness + offPathWetness) * 0.5f +
                       6.0f * heating * (1.0f - cloudiness) + 0.1f * static_cast<float>(cars);
  // At 500 seconds the factor dt * 0.002 reaches 1 and a longer step would overshoot, so the
  // target is taken directly.
  if (dt < 499.99997f) {
    trackTemperature += (target - trackTemperature) * dt * 0.002f;
  } else {
    trackTemperature = target;
  }
}

float Weather::CloudinessAt(float weatherTime) const {
  if (keys.empty()) return 0.3f;
  const std::size_t k = std::min(currentKey, keys.size() - 1);
  const WeatherKey& key = keys[k];
  if (k + 1 >= keys.size() || !(weatherTime > key.time)) return key.cloudiness;
  const WeatherKey& next = keys[k + 1];
  // currentKey may lag behind weatherTime here; the clamp then holds the result at the next key's
  // cloudiness.
  const float share = std::clamp((weatherTime - key.time) / (next.time - key.time), 0.0f, 1.0f);
  return key.cloudiness + (next.cloudiness - key.cloudiness) * share;
}

namespace {

std::int32_t SkyLevelFromState(float darkness, float rain) {
  if (darkness == 0.0f) return 0;
  if (rain == 0.0f) return 1;
  return rain < 0.6f ? 2 : 3;
}

float SessionSeconds() { return static_cast<float>(Linked<VidManService>().SessionClock()); }

}  // namespace

std::int32_t Weather::GetSkyLevel() const {
  if (keys.empty()) return SkyLevelFromState(darkness, rain);
  return SkyLevelFromCloudiness(CloudinessAt(SessionSeconds() * timeScale));
}

std::int32_t Weather::GetProjectedSkyLevel() const {
  if (keys.empty()) return GetSkyLevel();
  const float now = SessionSeconds();
  const float horizon = now + (IsRaceSessionType(game.sessionType) ? 5400.0f : 3000.0f);
  float largest = keys[std::min(currentKey, keys.size() - 1)].cloudiness;
  float smallest = largest;
  for (std::size_t k = currentKey; k < keys.size(); ++k) {
    largest = std::max(largest, keys[k].cloudiness);
    smallest = std::min(smallest, keys[k].cloudiness);
    // Tested after the key is counted, so the first key past the horizon still takes part.
    if (keys[k].time > horizon) break;
  }
  // The midpoint of the extremes: keys of 0.3 and 0.94 give 0.62 before the offset.
  return SkyLevelFromCloudiness(std::clamp((largest + smallest) * 0.5f + projectionOffset, 0.0f, 1.0f));
}

void Weather::MakeOneKeySchedule(std::int32_t setting) {
  keys.assign(1, WeatherKey{});
  // Settings outside 1..3 keep the 0.3 a new key starts with.
  if (setting >= 1 && setting <= 3) keys[0].cloudiness = kFixedCloudiness[static_cast<std::size_t>(setting)];
  currentKey = 0;
  SetCloudiness(keys[0].cloudiness);
  onPathWetness = offPathWetness = rain;
  ambientTemperature = trackTemperature = 20.0f;
}

void Weather::ClearSchedule() {
  keys.clear();
  currentKey = 0;
  lightning.clear();
}
