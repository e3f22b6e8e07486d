// A random weather schedule over several days, and the plan of lightning
// and thunder for the session's rain. Every draw comes from the program's
// shared random tables, in a fixed order, so a seed repeats the weather.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "app/services/vehicles.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "profile/content/seasonraces.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/weather/weather.h"

namespace {

// Text that holds no number reads as 0 and is then held to the range, so only a failed lookup or a
// NaN gives `absent`.
float SeasonRaceNumber(const char* key, float absent, float low, float high) {
  std::string text;
  if (GetSeasonRaceString(text, 32, key, nullptr) != 0) return absent;
  const float value = std::strtof(text.c_str(), nullptr);
  return value == value ? std::clamp(value, low, high) : absent;
}

float Clamp(float value, float limit) { return std::clamp(value, -limit, limit); }

}  // namespace

void Weather::GenerateRandomSchedule(float offset, float length) {
  const float averageTemperature = SeasonRaceNumber("Average Day Temp", 25.0f, 0.0f, 50.0f);
  const float averageRain = SeasonRaceNumber("Average Rain", 0.3f, 0.0f, 1.0f);
  // The starting draws are gap, cloud drift and warm drift, in that order; adding or moving one
  // changes the weather a seed gives.
  float gap = Clamp(randomSource.NextTableGaussian() * 360.0f, 900.0f);
  float cloudDrift = Clamp(randomSource.NextTableGaussian() * 0.4f, 1.0f);
  float cloudSpeed = Clamp(cloudDrift * 0.005625f, 0.1f);
  float warmDrift = Clamp(randomSource.NextTableGaussian() * 5.0f, 12.5f);
  float warmSpeed = Clamp(warmDrift * 0.0025f, 2.0f);
  float previousCloudiness = std::clamp(cloudDrift + averageRain, 0.0f, 1.0f);

  keys.clear();
  currentKey = 0;
  float time = 0.0f;
  for (;;) {
    const float u = std::fmod(time + offset, kDaySeconds);
    // The sine's factor is about pi / 86400, so it climbs from 0 at u = 0 to 1 at u = 43200 and
    // falls back. With an average of 25 and cloudiness 0.3 the base runs from 16 up to 26: 15,
    // plus 0 to 10, plus 1 for the thin cloud.
    const float base = (averageTemperature - 10.0f) + 10.0f * std::sin(u * 0.0000363610260832152f) -
                       5.0f * (previousCloudiness - 0.5f);
    // Drift and speed act as a damped spring with random pushes: the drift pulls the speed back
    // towards 0 and the factor shrinks it, so the drift wanders about 0 within its limits.
    warmSpeed = Clamp(0.9f * (warmSpeed + 0.19f * randomSource.NextTableGaussian() - 0.0025f * warmDrift), 2.0f);
    warmDrift = Clamp(warmDrift + warmSpeed, 12.5f);
    cloudSpeed = Clamp(0.85f * (cloudSpeed + 0.013f * randomSource.NextTableGaussian() - 0.005625f * cloudDrift), 0.1f);
    cloudDrift = Clamp(cloudDrift + cloudSpeed, 1.0f);
    float cloudiness = std::clamp(cloudDrift + averageRain, 0.0f, 1.0f);
    // Taken before the snap below, so the next key's temperature follows the unsnapped cloudiness.
    previousCloudiness = cloudiness;
    // A sky is either without darkness or fully dark.
    if (cloudiness > 0.6f && cloudiness < 0.65f) cloudiness = cloudiness < 0.625f ? 0.6f : 0.65f;
    keys.push_back(WeatherKey{time, base + warmDrift, cloudiness});
    // Tested after the push, so the schedule ends with one key past `length`.
    if (time > length) break;
    if (u > 28800.0f && u < 57600.0f) {
      // The gap is drawn once and this tighter limit stays with it. A gap of 500 steps 1700 s at
      // night, 680 s by day and 1480 s the night after. Both limits keep the step above 0, so the
      // loop ends.
      gap = Clamp(gap, 280.0f);
      time += 400.0f + gap;
    } else {
      gap = Clamp(gap, 900.0f);
      time += 1200.0f + gap;
    }
  }
}

void Weather::PlanLightning() {
  lightning.clear();
  if (keys.empty()) return;
  const PlayerFileItems& items = Linked<PlayerFileItems>();
  const float lightningChance = items.lightningProbability.value;
  const float thunderChance = items.thunderProbability.value;
  const std::int32_t cars = Linked<DynManService>().ActiveSlotCount();
  const float threshold = 0.375f + 0.125f * randomSource.NextSigned();

  // Two hours of session time, every 10 s: how far the rain lies above the
  // threshold.
  constexpr int kSamples = 720;
  std::array<float, kSamples> excess{};
  currentKey = 0;
  // Sample i belongs to session second 10 * i and is taken before the step that leads to the next.
  // Steps are scaled to weather time: at time scale 4 each covers 40 s.
  for (int i = 0; i < kSamples; ++i) {
    excess[static_cast<std::size_t>(i)] = rain - threshold;
    const float weatherTime = (10.0f * static_cast<float>(i) + 10.0f) * timeScale;
    Step(10.0f * timeScale, weatherTime, std::fmod(weatherTime, kDaySeconds), cars);
  }
  if (std::none_of(excess.begin(), excess.end(), [](float e) { return e > 0.0f; })) return;

  for (float tau = 0.0f; tau < 7200.0f; tau += 2.0f + 2.0f * randomSource.NextUnit()) {
    float strongest = 0.0f;
    float nearest = kNever;
    for (int i = 0; i < kSamples; ++i) {
      const float e = excess[static_cast<std::size_t>(i)];
      if (!(e > 0.0f)) continue;
      const float distance = std::fabs(tau - 10.0f * static_cast<float>(i));
      // Strength falls with distance and is capped: 0.2 above the threshold counts 0.005 up to 40
      // s away and 0.002 at 100 s. A distance of 0 takes the cap without dividing.
      strongest = std::max(strongest, distance > 0.0f ? std::min(0.005f, e / distance) : 0.005f);
      nearest = std::min(nearest, distance);
    }
    if (!(strongest > 0.0f) || !(nearest < 300.0f)) continue;
    // 0 inside heavy rain, nearing 1 at 300 s from it; it lowers the chances and the intensity and
    // lengthens the thunder's delay.
    const float o = nearest / 300.0f;
    if (!(randomSource.NextUnit() < 0.12f - 0.06f * o)) continue;
    const float intensity =
        std::min(1.0f, 200.0f * strongest * 0.25f + 0.8f - 0.3f * o - 0.35f * randomSource.NextUnit());
    if (!(intensity > 0.0f)) continue;
    if (randomSource.NextUnit() < lightningChance - o * 0.5f)
      lightning.push_back(WeatherEvent{tau, WeatherEvent::kLightning, intensity});
    // Drawn apart from the lightning, so either may come alone. At o = 0.5 the delay lies between
    // 3 and 4.5 s.
    if (randomSource.NextUnit() < thunderChance - o * 0.5f) {
      const float delay = randomSource.NextUnit() * (o + 1.0f) + 6.0f * o;
      lightning.push_back(WeatherEvent{tau + delay, WeatherEvent::kThunder, intensity});
    }
  }
  // A delayed thunder may fall after events of later strikes, so the list needs sorting by time;
  // equal times keep the order they were added in.
  std::stable_sort(lightning.begin(), lightning.end(),
                   [](const WeatherEvent& a, const WeatherEvent& b) { return a.time < b.time; });
}
