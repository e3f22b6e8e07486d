#pragma once
// Weather: the session's conditions (cloudiness, rain, the wetness on and
// off the racing line, air and track temperature, time of day) stepped along
// a schedule of keys, and what they show: the sun and its light, the sky,
// fog, the night lights and the wet line. On the machine that runs the
// session it steps the conditions and sends them as records; clients and
// replays apply those records instead. One global object, main thread only.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/services/world.h"
#include "world/weather/quartersteptable.h"
#include "world/weather/skyclouds.h"
#include "world/weather/sunmodel.h"
#include "world/weather/weatherkey.h"
#include "world/weather/weatherscene.h"
#include "world/weather/weatherstate.h"

class DataNode;
struct VehicleMessage;

class Weather : public WeatherService {
 public:
  static constexpr float kNever = 3.4028235e38f;
  static constexpr float kDaySeconds = 86400.0f;

  // The four periods of the day the light and sky blend between.
  enum Period { kSunrise = 0, kDay = 1, kSunset = 2, kNight = 3, kPeriods = 4 };
  struct Rgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;
  };
  struct PeriodColours {
    Rgb ambient, directional, fog;
  };

  Weather();

  // Life cycle.
  void Reset() override;
  void SetUpSession() override;
  void Update() override;
  void Post() override;
  void ResetRefreshCounter() override { skyUpdateCountdown = 0; }
  void ClearWeekendFlags() override;

  // Conditions (weatherconditions.cpp).
  // Darkness and rain from a cloudiness.
  void SetCloudiness(float cloudiness);
  // One step of dt weather seconds at the weather time, time of day and
  // cars on track.
  void Step(float dt, float weatherTime, float timeOfDay, std::int32_t carsOnTrack);
  void BuildWetnessProfile();
  // The schedule's cloudiness at a weather time (the current key's before
  // its time or without a next key).
  float CloudinessAt(float weatherTime) const;
  std::int32_t GetSkyLevel() const;
  std::int32_t GetProjectedSkyLevel() const;
  // Both temperatures 20 and the cloudiness of the one-key schedule of a
  // "Weather" setting (0.3 for settings that read their schedule).
  void MakeOneKeySchedule(std::int32_t setting);
  void ClearSchedule();

  // Schedules in files and the data tree (weatherschedule.cpp): 0 or -1.
  int ReadSchedule(const DataNode& weatherNode);
  int ReadScheduleFile(const std::string& path);
  int WriteScheduleFile(const std::string& path);
  // Random schedule and lightning plan (weatherrandom.cpp).
  void GenerateRandomSchedule(float offset, float length);
  void PlanLightning();

  // Records (weatherrecords.cpp).
  WeatherState PackState() const;
  // A state record from the machine that runs the session.
  void ApplyStateRecord(const WeatherState& state);
  void SetWetSession(bool flag);
  void SetFogPivot(float pivot);
  void SetSkyFactors(float a, float b);
  // A fog or sky value of the AI waypoint file.
  void SetWaypointValue(const char* key, std::span<const float> values);

  // The light of the day (weatherlight.cpp).
  // 0..1 by the time of day: dark before 04:00 and after 20:00.
  static float DaylightFactor(float timeOfDay);
  // The weight of each period for a sun height; a weight below 0 does not apply.
  std::array<float, kPeriods> PeriodWeights(float sunHeight, float timeOfDay) const;
  // Switches the night lights for the wanted state at the session time.
  void UpdateNightLights(bool wanted, float sessionTime);
  // The fog's planes and density for a murk 0..1.
  FogValues FogAt(float murk) const;
  // Reads the track keys of the season race (latitude, date, colours, sky
  // blend range) and sets the sun up.
  void ReadTrackKeys();
  void ApplyNight(bool night);
  // The frame's light, sky, night lights, shadows, fog and wet line.
  void UpdateLightAndSky(float sessionTime);
  // Places, scrolls and fades the sky box and the cloud layers.
  void UpdateSky() override;

  // How many weather seconds pass per session second.
  float timeScale = 1.0f;
  float stepCountdown = 0.0f;
  float shownDarkness = 0.0f;
  float sunBrightness = 1.0f;
  bool trackWasWet = false;
  bool wetFlag = false;
  bool wetSession = false;
  float lastWetSoundWetness = -1.0f;
  std::int32_t nightLightsState = -1;
  float nightLightsReference = -64.0f;
  float darkness = 0.0f;
  float rain = 0.0f;
  float onPathWetness = 0.0f;
  float offPathWetness = 0.0f;
  float ambientTemperature = 20.0f;
  float trackTemperature = 20.0f;
  std::vector<WeatherKey> keys;
  std::size_t currentKey = 0;
  bool cloudNamesDue = false;
  float lastRecordTime = -kNever;
  WeatherState lastRecord;
  float timeOfDay = 43200.0f;
  std::vector<WeatherEvent> lightning;  // sorted by time, the next first
  // The brightness (0..1) of the latest lightning flash recorded.
  float lightningFlash = 0.0f;
  QuarterStepTable wetnessProfile;
  float lastWetLine = -1.0f;
  float fogPivot = 0.125f;
  float inversePivot = 8.0f;
  float inverseRest = 1.0f / 0.875f;
  // The three fog settings blended between: no cloud, the middle point and
  // the thickest weather.
  std::array<FogValues, 3> fogPoints{};
  std::array<float, 2> skyFactors{0.5f, 1.0f};
  float projectionOffset = 0.0f;
  // The waypoint file's fog colours (0..1), kept for it.
  Rgb intermediateFogColour{0.75f, 0.75f, 0.75f};
  Rgb rainyFogColour{0.5f, 0.5f, 0.5f};
  SkyClouds clouds;
  SunModel sun;
  std::string skyName;
  std::int32_t skyUpdateCountdown = 0;
  bool night = false;
  // Sky frames of the SKY instance for sunrise, day, sunset and night; the
  // second set serves a cloudy sky.
  std::array<std::array<std::int32_t, kPeriods>, 2> skyFrames{{{0, 3, 5, 6}, {0, 3, 5, 6}}};
  std::array<PeriodColours, kPeriods> colours{};
  // Sines of the sun's height where the periods blend, and the lowest the
  // shadows fall from.
  std::array<float, 4> skyBlend{-0.35f, -0.05f, 0.05f, 0.35f};
  float shadowSine = 0.325f;
  // What the current frame shows (read by tests and the renderer).
  Rgb ambientColour, directionalColour, fogColour;
  float shadowStrength = 1.0f;
  std::int32_t skyFrame = 0;
  float skyOpacity = 0.0f;
  std::vector<bool> nightLightOn;

 private:
  void SetColourDefaults();
  // Steps the conditions once a second and sends their record and the due
  // lightning.
  void StepOnHost(float weatherTime, float sessionTime);
  void SendStateRecord(float sessionTime);
  void SendDueLightning(float sessionTime);
};

// The race-day starting second of a session type: the mod's day and start
// keys, or the player's RaceStartingTime for the test day and races.
float SessionStartTime(std::int32_t sessionType);
// "H:M[:S]" into hours; false for a text without at least two numbers.
bool ReadStartHours(const char* text, float& hours);
