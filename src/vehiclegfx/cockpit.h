#pragma once
// The cockpit of the viewed car: for now its seven needle gauges (the
// digital displays, lamps and pages join it later). Each gauge draws into a
// texture the cockpit mesh already loaded: every frame the clean dial
// picture is copied back into the texture's video copy and the needles are
// drawn over it, so the dial itself is never redrawn.
#include <array>
#include <cstdint>

#include "vehiclegfx/cockpitinfo.h"
#include "vehiclegfx/gauge.h"

struct Texture;

// What the gauges show this frame, as the cars give it: the viewed car's
// speed and engine, the local player's car's temperatures, pressures and
// fuel (filled by whoever draws the cockpit).
struct GaugeReadings {
  float speed = 0.0f;               // the viewed car's velocity length, m/s
  float engineSpeed = 0.0f;         // the viewed car's engine, rad/s
  float waterTemperature = 273.16f; // kelvin
  float oilTemperature = 273.16f;   // kelvin
  float oilPressure = 0.0f;         // kPa
  float fuelPressure = 0.0f;        // kPa
  float fuelFraction = 0.0f;        // of the tank
  bool viewedIsPlayer = false;      // the fuel gauge shows 0.5 for other cars
};

class Cockpit {
 public:
  // The gauges' part of building the cockpit, while a scene is loaded:
  // ranges copied from the information, the relative-tachometer switch, and
  // each gauge set up on its dial (the tachometer also tries "TACH_01.TGA"
  // and "TACH_COCKPIT.TGA", the fuel-pressure gauge "FUEL_COCKPIT.TGA").
  void SetupGauges(const CockpitInfo& info);
  // The dial texture named by the information (else the fall-backs, either
  // may be null) already loaded into target; with one, the gauge's dial,
  // needles and angles. Without one the gauge stays empty, target null.
  static void SetupGauge(Gauge& gauge, Texture*& target, const GaugeInfo& info, const char* fallback1,
                         const char* fallback2);
  // Shows the reading of gauge kind (CockpitInfo::GaugeKind) on the dial.
  // A range whose end is 0 or below, or equals its start, shows nothing.
  void UpdateGauge(std::int32_t kind, Gauge& gauge, Texture* target, const GaugeReadings& readings);
  // UpdateGauge for every gauge that has a dial, in kind order.
  void UpdateGauges(const GaugeReadings& readings);
  void ResetGaugePeaks();
  // With a relative tachometer, its range ends at the engine's rev limit.
  void SetTachometerMax(float rpm);
  // Lets go of every gauge's polygons and textures; the dials are forgotten.
  void ReleaseGauges();

  // The value gauge kind shows for the readings, in its unit (km/h, rpm,
  // degrees Fahrenheit, psi, the fraction of the tank).
  static float GaugeValue(std::int32_t kind, const GaugeReadings& readings);

  bool relativeTachometer = false;
  std::array<Texture*, CockpitInfo::kGaugeCount> gaugeTargets{};
  std::array<Gauge, CockpitInfo::kGaugeCount> gauges{};
  std::array<float, CockpitInfo::kGaugeCount> gaugeMin{};
  std::array<float, CockpitInfo::kGaugeCount> gaugeMax{};
};
