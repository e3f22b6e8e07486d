#pragma once
// What the weather asks of race control and the garage: the race steward's
// time scale and start time of day, its sky name, and the setup lock between
// qualifying and race. The composition root registers the real form; the
// plain form is a steward at its defaults.
#include <cstdint>

class WeatherSession {
 public:
  virtual ~WeatherSession() = default;
  virtual float RaceTimeScale() { return 1.0f; }
  // Seconds after midnight at which the session starts.
  virtual float StartTimeOfDay() { return 32400.0f; }
  virtual void SetStartTimeOfDay(float /*seconds*/) {}
  // The name of the session's sky (a new name chooses new clouds).
  virtual const char* SkyName() { return ""; }
  // The setup-freeze rule between qualifying and race (2: same unless rain).
  virtual std::int32_t SetupFreezeRule() { return 0; }
  // A client following the server's session settings keeps its lock.
  virtual bool ServerSessionSettingsReceived() { return false; }
  virtual void ReleaseSetupLock() {}
};
