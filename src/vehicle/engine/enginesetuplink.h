#pragma once
// What reading engine keys writes into the car's adjustable setup: the three
// engine setup values (rev limit 41, boost 42, engine-braking map 43) and the
// rev-limit flag. The vehicle setup answers these; a reader given no link
// (null) reads the engine alone.
class ConfigLine;

class EngineSetupLink {
 public:
  virtual ~EngineSetupLink() = default;
  // Reads the line's range key and setting key into general setup value
  // `index`, min and step held times unitFactor.
  virtual void ReadSetupValue(ConfigLine& line, int index, const char* rangeKey, const char* settingKey,
                              double unitFactor) = 0;
  virtual void SetRevLimitAvailable(bool available) = 0;
};
