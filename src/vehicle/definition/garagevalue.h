#pragma once
// GarageValue: one adjustable setup value: its choices Min, Min + Step, ...
// (Count of them, in internal units) and the chosen one.
#include <cstdint>

class ConfigLine;
class FileStream;

struct GarageValue {
  static constexpr int kTextSize = 33;

  // Min = Step = 0, one choice, setting and default 0, present, the other
  // flags clear, no text.
  void Reset();
  // The chosen physical value, and the value of choice index.
  double Value() const { return Min + Setting * Step; }
  double ValueAt(std::int32_t index) const { return Min + index * Step; }
  // The car has this adjustment; one it lacks stays at its default.
  bool Adjustable() const { return Present && !Fixed; }
  // Stores index held to 0..Count-1.
  void SetIndex(std::int32_t index);
  // The choice for a slider position f: 0 the first, 0.5 the default, 1 the
  // last, in between linearly on either side of the default. f is held to
  // 0..1; a NaN counts as 0.5.
  void SetFromFraction(double f);
  // The first choice whose value lies nearest target.
  std::int32_t NearestIndex(double target) const;
  // Raises the index until the value is above limit (at least limit when
  // orEqual), stopping at the last choice; lowers it until the value is
  // below limit, stopping at 0. Both work out the index rather than step
  // through a long range.
  void RaiseAbove(double limit, bool orEqual);
  void LowerBelow(double limit);

  // Takes a garage value from one line: its NAMERANGE=(min,step,count) key
  // (a null name skips it) and its NAMESETTING=n key, each also in the
  // modifier forms "+", "*", "-", "/".
  // min and step are held times unitFactor, the modifiers apply in file
  // units; the count is rounded and at least 1. The setting is rounded and
  // limited to 0..Count-1 as its own line is read (only to 0 and up while
  // Count is 1: no range is known yet). Returns the largest setting index,
  // or 0 if the line had no setting key.
  std::int32_t Read(ConfigLine& line, const char* rangeKey, const char* settingKey, double unitFactor);
  // Read with the keys name + "Range" and name + "Setting".
  std::int32_t ReadRange(ConfigLine& line, const char* name, double unitFactor);
  // The setting key of Read alone; true when it was on the line and read.
  bool ReadSetting(ConfigLine& line, const char* settingKey);

  // Writes the setup-file line "key=setting//text" of a present value,
  // commented out ("//key=...") while the setting is the default; nothing
  // for an absent value. False when the write failed.
  bool WriteLine(FileStream& file, const char* key) const;

  double Min = 0.0;
  double Step = 0.0;
  std::int32_t Count = 1;
  std::int32_t Setting = 0;
  std::int32_t Default = 0;
  bool Present = true;
  bool Available = false;  // the garage's second flag
  bool Fixed = false;
  char text[kTextSize] = {};
};

// A range of absolute amounts (min, min + step, ...) turned into amounts to
// add from zero: the count grows by the choices below min (a step under
// 0.001 counts as 0.001) and min becomes 0.
void MakeRangeRelative(double& min, double step, std::int32_t& count);
