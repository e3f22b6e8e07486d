#pragma once
// The cockpit of the viewed car: its seven needle gauges, its digital
// readouts and multi-function display, and its RPM and warning lamps. Each
// gauge and display draws into a texture the cockpit mesh already loaded:
// every frame the clean picture is copied back into the texture's video copy
// and the needles or texts are drawn over it, so the picture itself is never
// redrawn. Lamps are two-frame animated materials set to off or on.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vehiclegfx/cockpitaidspanel.h"
#include "vehiclegfx/cockpitinfo.h"
#include "vehiclegfx/gauge.h"

struct Texture;
struct Font;
struct Instance;
struct Material;
struct Polygon;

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

// One digital display: its font, the texture it writes into and the scale
// and colour it draws with.
struct DisplaySlot {
  Font* font = nullptr;
  Texture* target = nullptr;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float invScaleX = 1.0f;
  float invScaleY = 1.0f;
  std::uint32_t color = 0xFFFFFFFFu;
};

// One row of the standings page: its car's driver and what the time
// column shows against the viewed car.
struct CockpitStandingsRow {
  std::int32_t place = 1;
  std::string name;
  float bestLap = 0.0f;  // 0: none
  bool viewed = false;
  bool disqualified = false;
  // Race sessions: the gap to the viewed car (gapLaps whole laps, else
  // gapTime seconds); ahead: the row's car is ahead of the viewed one.
  bool hasGap = false;
  bool ahead = false;
  float gapTime = 0.0f;
  std::int32_t gapLaps = 0;
};

// The car ahead of or behind the viewed car on the race timing page.
struct CockpitNeighbour {
  bool known = false;
  std::string name;
  float gapTime = 0.0f;
  std::int32_t gapLaps = 0;
};

// What the displays show this frame, filled by whoever draws the cockpit.
struct CockpitFrame {
  GaugeReadings gauges;
  bool on = true;          // the displays have power
  bool statusOnly = false;  // only the status texts, no lamps
  bool hideRaceReadouts = false;  // no place and laps readouts
  std::int32_t gear = 0;
  bool kph = false;         // "Speed Units"
  bool english = false;     // "Measurement Units"
  std::int32_t place = 1;
  std::int32_t cars = 1;
  std::int32_t laps = 0;
  std::int32_t totalLaps = 0;  // 0: no lap limit
  float revLimitRpm = 0.0f;
  bool limiter = false;
  double gameTime = 0.0;
  std::int32_t page = 0;       // 0 timing .. 6 race information
  float currentLap = 0.0f;
  float bestLap = 0.0f;
  std::array<float, 4> brakeTemperatures{};  // kelvin
  // The vehicle-status page: each tyre's tread (kelvin, 0 unknown), the
  // fuel aboard, the laps it lasts (-1 unknown) and the next planned stop's
  // lap (-1 none).
  std::array<float, 4> tyreTemperatures{};
  float fuelLitres = 0.0f;
  std::int32_t fuelLaps = -1;
  std::int32_t nextPitLap = -1;
  double timeOfDay = 0.0;      // seconds since midnight
  // The race information page's clock: 0 "RACE TIME:", 1 "TIME LEFT:",
  // 2 "TEST TIME:"; its seconds once the session runs (else "-1": none).
  std::int32_t clockKind = 0;
  double sessionSeconds = -1.0;
  bool timeLeft = false;        // the older form of clockKind 1
  // The leader's row on the race information page (leaderShown: its name
  // and laps are shown); lapOffset: laps are counted with an offset.
  bool leaderShown = false;
  std::string leaderName;
  std::int32_t leaderLaps = 0;
  std::int32_t lapOffset = 0;
  // Race sessions show the race timing page, others the practice one.
  bool raceSession = false;
  CockpitNeighbour ahead;
  CockpitNeighbour behind;
  std::string bestLapHolder;    // "" none
  // The practice timing page: the current sector (0..2) and its time.
  std::int32_t sector = 0;
  float sectorTime = 0.0f;
  std::vector<CockpitStandingsRow> standings;
  // 0 none; 1 a stop asked for or the car on its way in; 2 the car in the
  // pit lane or its pit stall.
  std::int32_t pitState = 0;
  bool penalty = false;         // a drive-through or stop-and-go to serve
  bool disqualified = false;    // the penalty lamp blinks
  bool overheating = false;     // the shift lamp blinks
  bool lowFuel = false;
  bool yellowFlag = false;
  bool blueFlag = false;
  // An AI or remote car whose displays have power: the pages it cannot
  // show say so.
  bool notAvailablePages = false;
  // The driving-aids page: automatic reversing, then the player's car's
  // driving aids 0..10.
  cockpitaids::AidSettings aidSettings{};
};

class Cockpit {
 public:
  // The warning lamps, in this order.
  enum WarningLed : std::int32_t { kShiftLed, kPitLed1, kPitLed2, kFuelLed, kPenaltyLed, kYellowLed, kBlueLed, kWarningCount };
  static constexpr std::int32_t kRpmLedCount = 32;
  // The multi-function display's layout in its texture's pixels, before the
  // display's scale: top row, line step, label and value columns.
  static constexpr float kTop = 5.0f;
  static constexpr float kLineStep = 45.0f;
  static constexpr float kLabelColumn = 140.0f;
  static constexpr float kValueColumn = 150.0f;
  static constexpr float kThirdColumn = 240.0f;

  // Builds the displays once, while a scene is loaded: the gauges, each
  // display's texture (the first stage of the material named like its
  // background, found from the cockpit instance), the lamps' materials and
  // the fonts from the shared "CMAPS.MAS"; a second call does nothing.
  void Load(const CockpitInfo& info, Instance* cockpitInstance);
  // The displays' font creation bits: texture mode with a colour key, with
  // 16-bit (A4R4G4B4) glyph textures when textures are made 16-bit and the
  // device's 16-bit format with alpha is that one.
  static std::uint32_t FontCreationBits();
  // Fonts, gauges and lamps let go; every field back to its start.
  void Release();
  // The frame's readouts, lamps, page and gauges.
  void UpdateDisplays(const CockpitFrame& frame);
  // Whether the displays have power and what they show, by the viewed car's
  // control kind (0 the local player, 1 AI, 2 remote, 3 other) and whether
  // its engine turns: the player's are always on (there is no electrics
  // switch yet); an AI or remote car's while its engine turns, showing
  // only the timing, standings and race information pages (the others say
  // they are not available); any other car's while its engine turns, with
  // the status texts only and without place and laps for kind 3.
  static void SetPower(std::int32_t controlKind, bool engineTurning, CockpitFrame& frame);
  // Lamps' frames (0 off, 1 on) on the cockpit instance; null: every lamp.
  void SetLedMaterialFrame(std::int32_t frame, Material* material);
  // Frame 1 while the game time's fraction is above a half, else 0.
  void BlinkLedMaterial(Material* material, double gameTime);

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


  bool loaded = false;
  Instance* instance = nullptr;
  std::array<DisplaySlot, CockpitInfo::kDisplayCount> slots{};
  std::array<Material*, kRpmLedCount> rpmLeds{};
  std::array<Material*, kWarningCount> warningLeds{};
  bool relativeTachometer = false;
  std::array<Texture*, CockpitInfo::kGaugeCount> gaugeTargets{};
  std::array<Gauge, CockpitInfo::kGaugeCount> gauges{};
  std::array<float, CockpitInfo::kGaugeCount> gaugeMin{};
  std::array<float, CockpitInfo::kGaugeCount> gaugeMax{};
  // The driving-aids icons, drawn into the multi-function display; the
  // packed settings they last showed (all ones after a load: none yet).
  Polygon* aidsPolygon = nullptr;
  // The vehicle-status page's car picture, placed on this cockpit's
  // multi-function display when the page first shows it.
  Polygon* statusPolygon = nullptr;
  std::uint32_t aidsState = kNoAidsState;
  static constexpr std::uint32_t kNoAidsState = 0xFFFFFFFFu;

 private:
  // False when the font archive cannot be opened.
  bool LoadFonts(const CockpitInfo& info);
  void UpdateRpmLeds(const CockpitFrame& frame);
  void UpdateWarningLeds(const CockpitFrame& frame);
  void DrawReadout(std::int32_t display, const std::string& text);
  void DrawMfdPage(const CockpitFrame& frame);
  // Texts on the display: at a column, right-aligned to end there (label)
  // or starting there; rows counted from the top.
  void DrawLcdText(const std::string& text, float column, float row, bool label);
  void DrawStandings(const CockpitFrame& frame);
  void DrawTimingPage(const CockpitFrame& frame);
  void DrawRaceInformation(const CockpitFrame& frame);
  void DrawVehicleStatus(const CockpitFrame& frame);
  void DrawAidsPage(const CockpitFrame& frame);
};
