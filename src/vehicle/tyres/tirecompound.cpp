/*
 * Collects keys into one scratch parameter set and copies it to the wheels of the current group
 * whenever a new group prefix appears or the section ends. Once all four wheels are settled, Parse
 * derives the mean grips and the softness index from them.
 */
#include "vehicle/tyres/tirecompound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/text/configline.h"
#include "foundation/text/textreader.h"
#include "vehicle/definition/keyvalues.h"

namespace {

// A wheel-group prefix and the wheels it stands for (bit n: wheel n).
struct WheelGroup {
  const char* prefix;
  unsigned wheels;
};

// Tested in this order, as substrings: "FRONTLEFT:" before "LEFT:".
constexpr WheelGroup kGroups[] = {
    {"NONE:", 0x0},  {"FRONTLEFT:", 0x1}, {"FRONTRIGHT:", 0x2}, {"REARLEFT:", 0x4}, {"REARRIGHT:", 0x8},
    {"FRONT:", 0x3}, {"REAR:", 0xC},      {"LEFT:", 0x5},       {"RIGHT:", 0xA},    {"ALL:", 0xF},
};

const WheelGroup* FindGroup(const char* text) {
  for (const WheelGroup& group : kGroups) {
    if (std::strstr(text, group.prefix) != nullptr) return &group;
  }
  return nullptr;
}

}  // namespace

void TireCompound::Parse(TextReader& reader, ConfigLine& line) {
  TireWheelParams scratch;
  unsigned group = 0;  // "none" until the first prefix
  // Whole sets are copied, so a later group replaces everything an earlier one gave: after "ALL:",
  // a "FRONT:" group resets the front wheels' unnamed keys to defaults.
  auto commit = [&] {
    for (int wheel = 0; wheel < kWheelCount; ++wheel) {
      if ((group & (1u << wheel)) != 0) wheels[static_cast<std::size_t>(wheel)] = scratch;
    }
    scratch.Reset();
  };

  for (int kind = ReadNormalisedLine(reader, line); kind != -1 && kind != ConfigLine::kEmpty;
       kind = ReadNormalisedLine(reader, line)) {
    if (kind == ConfigLine::kComment) continue;
    ReadText(line, "Name", name, kMaxName);
    ReadBool(line, "WetWeather", wetWeather);
    if (const WheelGroup* next = FindGroup(line.line)) {
      // Must run before group changes, because the scratch values still belong to the previous
      // group.
      commit();
      group = next->wheels;
    }
    scratch.ReadKeys(line);
  }
  commit();

  double dry = 0.0;
  double wet = 0.0;
  double softness = 0.0;
  for (const TireWheelParams& wheel : wheels) {
    dry += wheel[TireWheelParams::kDryLatLong] + wheel[TireWheelParams::kDryLatLong + 1];
    wet += wheel[TireWheelParams::kWetLatLong] + wheel[TireWheelParams::kWetLatLong + 1];
    softness += wheel[TireWheelParams::kSoftness];
  }
  meanDryGrip = static_cast<float>(dry / (2 * kWheelCount));
  meanWetGrip = static_cast<float>(wet / (2 * kWheelCount));
  // Softer tyres get lower indices: a mean softness of 0.5 gives 15, and 1.0 gives 7.5, truncated
  // to 7.
  double index = 22.5 - 15.0 * (softness / kWheelCount);
  // clamp would let NaN through, and converting NaN to an integer is undefined.
  if (std::isnan(index)) index = kHardestIndex;  // opposite infinities among the wheels
  softnessIndex = static_cast<std::int32_t>(
      std::trunc(std::clamp(index, static_cast<double>(kSoftestIndex), static_cast<double>(kHardestIndex))));
}
