/*
 * Runs the dashboard's dials, whose needles are drawn straight into the dial textures of the car's
 * model. SetupGauges must come first: it finds a texture for each gauge kind and stores its range,
 * and UpdateGauges then converts the readings to the dial's units and draws. The gauges, targets
 * and ranges are parallel arrays indexed by kind. A null target marks a dial this cockpit lacks,
 * which is how both a failed search and ReleaseGauges keep a gauge from being updated.
 */
#include "vehiclegfx/cockpit.h"

#include <cmath>

#include "engine/surfaces/surfaceops.h"
#include "engine/textures/textureops.h"
#include "foundation/engine/texture.h"

namespace {

constexpr double kKilometresPerHour = 3.6;
// Radians per second to turns per minute, 60 / (2 * pi): 100 rad/s is about 955 rpm.
constexpr double kRpm = 9.549296585513721;
constexpr float kKelvinToCelsius = 273.16f;
constexpr float kKilopascalsToPsi = 0.14503774f;
constexpr float kOtherCarsFuel = 0.5f;

// The dial fall-backs of each gauge, in kind order.
struct Fallbacks {
  const char* first;
  const char* second;
};
// The position in the table is the gauge kind, so a change to the kinds' order has to be made here
// too.
constexpr Fallbacks kFallbacks[CockpitInfo::kGaugeCount] = {
    {nullptr, nullptr}, {"TACH_01.TGA", "TACH_COCKPIT.TGA"}, {nullptr, nullptr}, {nullptr, nullptr},
    {nullptr, nullptr}, {"FUEL_COCKPIT.TGA", nullptr},        {nullptr, nullptr},
};

// The two scales meet at -40, so shifting by 40 leaves a plain factor: 100 gives 140 * 1.8 - 40 =
// 212.
float Fahrenheit(float celsius) { return (celsius + 40.0f) * 1.8f - 40.0f; }

// A fraction of 0.5 on 255 pixels is 127.5 and rounds away from zero to 128. A value that is no
// number gives 0.
std::int32_t RoundedPixels(float fraction, std::int32_t size) {
  const float pixels = fraction * static_cast<float>(size);
  // Held far inside the integers: the gauge holds them to its own limit.
  constexpr float kLimit = 1.0e9f;
  return std::isfinite(pixels) ? static_cast<std::int32_t>(std::lround(std::fmax(-kLimit, std::fmin(kLimit, pixels))))
                               : 0;
}

}  // namespace

void Cockpit::SetupGauges(const CockpitInfo& info) {
  relativeTachometer = info.RelativeTachometer();
  for (std::int32_t kind = 0; kind < CockpitInfo::kGaugeCount; ++kind) {
    const auto n = static_cast<std::size_t>(kind);
    const GaugeInfo& gauge = info.Gauge(kind);
    gaugeMin[n] = gauge.rangeMin;
    gaugeMax[n] = gauge.rangeMax;
    SetupGauge(gauges[n], gaugeTargets[n], gauge, kFallbacks[n].first, kFallbacks[n].second);
  }
}

void Cockpit::SetupGauge(Gauge& gauge, Texture*& target, const GaugeInfo& info, const char* fallback1,
                         const char* fallback2) {
  const char* found = nullptr;
  target = nullptr;
  // The described background is tried first, then the fall-backs in order; the first texture found
  // wins.
  for (const char* name : {info.background.c_str(), fallback1, fallback2}) {
    if (name == nullptr || *name == '\0') continue;
    target = FindTexture(name);
    if (target != nullptr) {
      found = name;
      break;
    }
  }
  if (target == nullptr) return;
  gauge.LoadBackground(found);
  gauge.SetBackgroundRect(0, 0, target->width, target->height, 1);
  gauge.LoadNeedle(info.needleMap.c_str());
  gauge.LoadPeakNeedle(info.needlePeakMap.c_str());
  // The needle's centre is a fraction of the dial texture, but its size is a fraction of the
  // needle texture, so without that texture there is nothing to measure by.
  if (gauge.needleTexture != nullptr) {
    gauge.SetNeedle(RoundedPixels(info.centerX, target->width), RoundedPixels(info.centerY, target->height),
                    RoundedPixels(info.needleWidth, gauge.needleTexture->width),
                    RoundedPixels(info.needleHeight, gauge.needleTexture->height), 1);
  }
  gauge.angleMin = info.angleMin;
  gauge.angleMax = info.angleMax;
  gauge.counterClockwise = !info.clockwise;
}

float Cockpit::GaugeValue(std::int32_t kind, const GaugeReadings& r) {
  switch (kind) {
    case CockpitInfo::kSpeedometer: return static_cast<float>(r.speed * kKilometresPerHour);
    case CockpitInfo::kTachometer: return static_cast<float>(r.engineSpeed * kRpm);
    case CockpitInfo::kWaterTemp: return Fahrenheit(r.waterTemperature - kKelvinToCelsius);
    case CockpitInfo::kOilTemp: return Fahrenheit(r.oilTemperature - kKelvinToCelsius);
    case CockpitInfo::kOilPressure: return r.oilPressure * kKilopascalsToPsi;
    case CockpitInfo::kFuelPressure: return r.fuelPressure * kKilopascalsToPsi;
    // The fuel fraction is used only when the viewed car is the player's; others show a half-full
    // tank.
    case CockpitInfo::kFuelLevel: return r.viewedIsPlayer ? r.fuelFraction : kOtherCarsFuel;
    default: return 0.0f;
  }
}

void Cockpit::UpdateGauge(std::int32_t kind, Gauge& gauge, Texture* target, const GaugeReadings& readings) {
  if (kind < 0 || kind >= CockpitInfo::kGaugeCount) return;
  const float min = gaugeMin[static_cast<std::size_t>(kind)];
  const float max = gaugeMax[static_cast<std::size_t>(kind)];
  // A range of no width would have no scale.
  if (max <= 0.0f || max == min) return;
  gauge.scale = 1.0f / (max - min);
  // The value is counted from the range's start: for 1000 to 9000, a reading of 5000 is set as
  // 4000, which the scale of 1/8000 turns into 0.5.
  gauge.SetValue(GaugeValue(kind, readings) - min);
  // Only a dial made to be drawn into takes the needles.
  if (target == nullptr || (target->kind & Surface::kRenderTarget) == 0) return;
  // The refresh has to precede the needles, as done afterwards it could cover what was just drawn.
  RefreshSurface(target, Surface::kSystemTexture, Surface::kVideoTexture);
  gauge.DrawNeedles(target);
}

void Cockpit::UpdateGauges(const GaugeReadings& readings) {
  for (std::int32_t kind = 0; kind < CockpitInfo::kGaugeCount; ++kind) {
    const auto n = static_cast<std::size_t>(kind);
    if (gaugeTargets[n] != nullptr) UpdateGauge(kind, gauges[n], gaugeTargets[n], readings);
  }
}

void Cockpit::ResetGaugePeaks() {
  for (Gauge& gauge : gauges) gauge.ResetPeak();
}

void Cockpit::SetTachometerMax(float rpm) {
  // A fixed tachometer keeps its described range. SetupGauges writes the range anew, so this must
  // be called after it.
  if (relativeTachometer) gaugeMax[CockpitInfo::kTachometer] = rpm;
}

void Cockpit::ReleaseGauges() {
  for (Gauge& gauge : gauges) gauge.Release();
  // With the targets cleared, UpdateGauges skips the dials until the next setup, and no pointer to
  // a texture is kept.
  gaugeTargets.fill(nullptr);
}
