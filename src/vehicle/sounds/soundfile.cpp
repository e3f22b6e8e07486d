// The vehicle sound file: one key per line, read over the values already set.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>
#include <span>
#include <string_view>

#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "foundation/text/configline.h"
#include "vehicle/definition/keyvalues.h"
#include "vehicle/sounds/soundfilevalues.h"

namespace {

// One turn is 2 pi radians and a minute 60 seconds, so 3000 rpm becomes about 314 rad/s.
constexpr float kRpmToRadians = std::numbers::pi_v<float> / 30.0f;
// Applied to the brake speeds from the file and to the blend and fade defaults alike, so they can
// be compared directly; 18 becomes 60.
constexpr float kBrakeSpeedScale = 10.0f / 3.0f;
constexpr std::size_t kMaxFileName = 255;
// The set bits follow the index order in SoundFileValues::sets, because ForTables tests 1 << set:
// inside, index 0, must be 1 and outside, index 1, must be 2.
constexpr std::int32_t kInsideSet = 1;
constexpr std::int32_t kOutsideSet = 2;
constexpr std::int32_t kBothSets = kInsideSet | kOutsideSet;
constexpr std::int32_t kCoastTable = 1;
constexpr std::int32_t kPowerTable = 2;
constexpr std::int32_t kBothTables = kCoastTable | kPowerTable;

// Which tables of which sets a layer key sets.
struct LayerKey {
  std::string_view key;
  std::int32_t sets;
  std::int32_t tables;
};

// Keys are compared whole, so "ENGRPM" does not also catch "ENGRPMPOWER", and the order of the
// rows does not matter.
constexpr LayerKey kEngRpmKeys[] = {
    {"ENGRPM", kBothSets, kBothTables},         {"ENGRPMPOWER", kBothSets, kPowerTable},
    {"ENGRPMCOAST", kBothSets, kCoastTable},    {"ENGRPMPOWERINSIDE", kInsideSet, kPowerTable},
    {"ENGRPMPOWEROUTSIDE", kOutsideSet, kPowerTable}, {"ENGRPMCOASTINSIDE", kInsideSet, kCoastTable},
    {"ENGRPMCOASTOUTSIDE", kOutsideSet, kCoastTable}, {"ENGRPMINSIDE", kInsideSet, kBothTables},
    {"ENGRPMOUTSIDE", kOutsideSet, kBothTables},
};

// The SOUND spellings are aliases of the POWER ones: both reach the power table of the same sets.
constexpr LayerKey kEngineRpmKeys[] = {
    {"ENGINERPM", kBothSets, kBothTables},
    {"ENGINERPMPOWER", kBothSets, kPowerTable},
    {"ENGINERPMSOUND", kBothSets, kPowerTable},
    {"ENGINERPMPOWERINSIDE", kInsideSet, kPowerTable},
    {"ENGINERPMSOUNDINSIDE", kInsideSet, kPowerTable},
    {"ENGINERPMPOWEROUTSIDE", kOutsideSet, kPowerTable},
    {"ENGINERPMSOUNDOUTSIDE", kOutsideSet, kPowerTable},
    {"ENGINERPMCOAST", kBothSets, kCoastTable},
    {"ENGINERPMCOASTINSIDE", kInsideSet, kCoastTable},
    {"ENGINERPMCOASTOUTSIDE", kOutsideSet, kCoastTable},
    {"ENGINERPMINSIDE", kInsideSet, kBothTables},
    {"ENGINERPMOUTSIDE", kOutsideSet, kBothTables},
};

// The key of the line's first pair (the text before "="); empty without one.
std::string_view FirstKey(const ConfigLine& line) {
  // The result is a view into the line's own buffer, so it must be used before the next line is
  // read into it.
  const char* equals = std::strchr(line.line, '=');
  if (equals == nullptr) return {};
  return std::string_view(line.line, static_cast<std::size_t>(equals - line.line));
}

const LayerKey* FindLayerKey(std::span<const LayerKey> keys, std::string_view key) {
  for (const LayerKey& entry : keys)
    if (entry.key == key) return &entry;
  return nullptr;
}

// Calls apply(table) for every table the key names.
template <class Apply>
void ForTables(SoundFileValues& values, const LayerKey& key, Apply apply) {
  // One line can reach up to four tables: a key for both sets and both tables calls apply on coast
  // and then power of the inside set, then the same for the outside set.
  for (std::size_t set = 0; set < values.sets.size(); ++set) {
    if ((key.sets & (1 << set)) == 0) continue;
    if ((key.tables & kCoastTable) != 0) apply(values.sets[set].coast);
    if ((key.tables & kPowerTable) != 0) apply(values.sets[set].power);
  }
}

// Lines "VS_INSIDE_<slot>=<gain>, <file>" or "VS_OUTSIDE_<slot>=<file>".
void ReadSlotLine(const ConfigLine& line, std::string_view rest, SoundFileValues& values, std::size_t set) {
  const std::size_t equals = rest.find('=');
  // A missing "=" gives -1 as well, so it is reported in the same way as an unknown slot name.
  const std::int32_t slot = equals == std::string_view::npos ? -1 : FindSoundSlot(rest.substr(0, equals));
  if (slot < 0) {
    TRACE(1, "Sound file: no such sound slot in \"%s\"", line.line);
    return;
  }
  std::string_view value = rest.substr(equals + 1);
  SoundSlotEntry& entry = values.sets[set].entries[static_cast<std::size_t>(slot)];
  // A number followed by a comma is the gain; the file name follows.
  const std::string number(value.substr(0, std::min<std::size_t>(value.size(), 64)));
  char* end = nullptr;
  // The number is parsed from a copy that starts at the same character as value, so the offset
  // where strtof stopped is also valid in value.
  const float gain = std::strtof(number.c_str(), &end);
  std::size_t after = static_cast<std::size_t>(end - number.c_str());
  while (after < value.size() && value[after] == ' ') ++after;
  // Both a number and a comma are needed, so a file name that merely begins with digits stays
  // whole: "0.8, a.wav" gives gain 0.8 and file a.wav, while "4th.wav" is all file name.
  const bool hasGain = end != number.c_str() && after < value.size() && value[after] == ',';
  if (hasGain) value = value.substr(after + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '"')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '"')) value.remove_suffix(1);
  // The length is tested after trimming and before the entry is touched, so a refused line leaves
  // the slot's earlier file and gain in place.
  if (value.size() > kMaxFileName) {
    TRACE(1, "Sound file: file name too long in \"%.80s\"", line.line);
    return;
  }
  if (hasGain) {
    // strtof also accepts words such as "inf" and "nan"; such a gain drops the whole line, file
    // name included.
    if (!std::isfinite(gain)) return;
    entry.gain = gain;
  }
  // An empty name is stored as well and silences a slot that an earlier file had filled. A line
  // without a gain keeps the gain already there.
  entry.file = std::string(value);
}

void ReadEngRpmLine(ConfigLine& line, SoundFileValues& values) {
  const LayerKey* key = FindLayerKey(kEngRpmKeys, FirstKey(line));
  float numbers[4] = {};
  if (key == nullptr || !ReadFloats(line, std::string(key->key).c_str(), numbers)) {
    TRACE(1, "Sound file: bad engine layer line \"%.80s\"", line.line);
    return;
  }
  // The layer number is read as a float together with the three rpm values, so it is rounded to a
  // whole index before the range test. An index outside 0 to 4 drops the line without a trace.
  const long layer = std::lround(numbers[0]);
  if (layer < 0 || layer >= SoundLayerTable::kMaxLayers) return;
  ForTables(values, *key, [&](SoundLayerTable& table) {
    table.SetLayer(static_cast<std::int32_t>(layer), numbers[1], numbers[2], numbers[3]);
  });
}

// "EngineRPM...=n" and its block up to the line ending in "}".
void ReadEngineRpmBlock(FileStream& stream, ConfigLine& line, SoundFileValues& values) {
  // The key points into the constant table and not into the line, so it stays valid while the loop
  // below overwrites the line.
  const LayerKey* key = FindLayerKey(kEngineRpmKeys, FirstKey(line));
  std::int32_t layer = -1;
  if (key == nullptr || !ReadInts(line, std::string(key->key).c_str(), std::span(&layer, 1)) || layer < 0 ||
      layer >= SoundLayerTable::kMaxLayers) {
    // Its block, if any, is then read as ordinary lines.
    TRACE(1, "Sound file: bad engine layer block \"%.80s\"", line.line);
    return;
  }
  // Unset optionals tell "not in the block" from a real 0, so a block may change a single limit
  // and leave the others alone.
  std::optional<float> minimum, maximum, natural;
  for (int kind = ReadNormalisedLine(stream, line); kind != -1; kind = ReadNormalisedLine(stream, line)) {
    if (!IsContentLine(kind)) continue;
    float value = 0.0f;
    if (ReadFloats(line, "MINIMUMRPM", std::span(&value, 1))) minimum = value;
    if (ReadFloats(line, "MAXIMUMRPM", std::span(&value, 1))) maximum = value;
    if (ReadFloats(line, "NATURALRPM", std::span(&value, 1))) natural = value;
    // The end test comes after the reads so that a value sharing the closing line is still taken.
    // A block without a closing line runs to the end of the file.
    if (kind == ConfigLine::kBlockEnd) break;
  }
  // Layers are stored in rad/s but SetLayer takes rpm, so limits that are kept have to be
  // converted back first.
  constexpr float kRadiansToRpm = 30.0f / std::numbers::pi_v<float>;
  ForTables(values, *key, [&](SoundLayerTable& table) {
    SoundLayerTable::Layer& current = table.layers[static_cast<std::size_t>(layer)];
    // Undoes the reciprocal as well: 3000 rpm is stored as about 0.00318, and 9.549 / 0.00318
    // gives 3000 again. A stored 0 stays 0, which SetLayer takes as no natural speed.
    const float oldNatural = current.reciprocalNatural > 0.0f ? kRadiansToRpm / current.reciprocalNatural : 0.0f;
    // The fallback is worked out per table, so when one key covers several tables each keeps its
    // own old value for whatever the block left out.
    table.SetLayer(layer, minimum.value_or(current.minimum * kRadiansToRpm),
                   maximum.value_or(current.maximum * kRadiansToRpm), natural.value_or(oldNatural));
  });
}

// Tries the line against the blend keys, the slot keys and the ramp key in that order. The first
// key that reads ends the method, so the trace at the bottom is reached when none did.
void ReadTrannyLine(ConfigLine& line, SoundFileValues& values) {
  float pair[2] = {};
  struct BlendKey {
    const char* key;
    std::size_t set;
    bool power;
  };
  constexpr BlendKey kBlends[] = {
      {"TRANNYCOASTBLENDRPMINSIDE", SoundFileValues::kInside, false},
      {"TRANNYPOWERBLENDRPMINSIDE", SoundFileValues::kInside, true},
      {"TRANNYCOASTBLENDRPMOUTSIDE", SoundFileValues::kOutside, false},
      {"TRANNYPOWERBLENDRPMOUTSIDE", SoundFileValues::kOutside, true},
  };
  for (const BlendKey& blend : kBlends) {
    if (!ReadFloats(line, blend.key, pair)) continue;
    EngineSoundSet& set = values.sets[blend.set];
    (blend.power ? set.powerTransmission : set.coastTransmission).Set(pair[0] * kRpmToRadians,
                                                                      pair[1] * kRpmToRadians);
    return;
  }
  struct SlotKey {
    const char* key;
    std::size_t set;
    std::size_t slot;  // 0..3 for slots 10..13
  };
  constexpr SlotKey kSlots[] = {
      {"TRANNYCOAST1RPMTORQUEINSIDE", SoundFileValues::kInside, 0},
      {"TRANNYCOAST2RPMTORQUEINSIDE", SoundFileValues::kInside, 1},
      {"TRANNYPOWER1RPMTORQUEINSIDE", SoundFileValues::kInside, 2},
      {"TRANNYPOWER2RPMTORQUEINSIDE", SoundFileValues::kInside, 3},
      {"TRANNYCOAST1RPMTORQUEOUTSIDE", SoundFileValues::kOutside, 0},
      {"TRANNYCOAST2RPMTORQUEOUTSIDE", SoundFileValues::kOutside, 1},
      {"TRANNYPOWER1RPMTORQUEOUTSIDE", SoundFileValues::kOutside, 2},
      {"TRANNYPOWER2RPMTORQUEOUTSIDE", SoundFileValues::kOutside, 3},
  };
  for (const SlotKey& slot : kSlots) {
    if (!ReadFloats(line, slot.key, pair)) continue;
    // Written as a negated "greater than" so that a NaN is refused together with zero and negative
    // values; both numbers must pass before either is stored.
    if (!(pair[0] > 0.0f) || !(pair[1] > 0.0f)) {
      TRACE(1, "Sound file: transmission values must be positive in \"%.80s\"", line.line);
      return;
    }
    EngineSoundSet& set = values.sets[slot.set];
    // The stored speed is the one at which the sound plays at pitch 1: with 6000 in the file, 3000
    // rpm gives pitch 0.5. The torque is the one at which the gain reaches its full value.
    set.trannyReciprocalSpeed[slot.slot] = SafeReciprocal(pair[0] * kRpmToRadians);
    set.trannyReciprocalTorque[slot.slot] = SafeReciprocal(pair[1]);
    return;
  }
  float ramp = 0.0f;
  if (ReadFloats(line, "TRANNYINITIALRAMPRPM", std::span(&ramp, 1))) {
    // Ramps below 1 rpm count as 1 rpm, which keeps the reciprocal positive for zero and negative
    // values.
    values.initialRamp = SafeReciprocal(std::max(ramp, 1.0f) * kRpmToRadians);
    return;
  }
  TRACE(1, "Sound file: unknown transmission line \"%.80s\"", line.line);
}

void ReadLoadBlend(ConfigLine& line, const char* key, SoundBlend& blend) {
  float pair[2] = {};
  if (!ReadFloats(line, key, pair)) return;
  // An equal or reversed pair becomes a very narrow blend starting at its middle, so the width
  // stays above zero: 0.4 and 0.2 turn into 0.3 to 0.301, almost a switch from coast to power.
  if (pair[0] >= pair[1]) {
    const float mean = (pair[0] + pair[1]) * 0.5f;
    pair[0] = mean;
    pair[1] = mean + 0.001f;
  }
  blend.Set(pair[0], pair[1]);
}

// A pair of speeds taken only when the second exceeds the first.
void ReadBrakeSpeeds(ConfigLine& line, const char* key, SoundBlend& blend) {
  float pair[2] = {};
  // A comparison with NaN is false, so a pair holding one is refused too and the blend keeps its
  // earlier range.
  if (!ReadFloats(line, key, pair) || !(pair[1] > pair[0])) return;
  blend.Set(pair[0] * kBrakeSpeedScale, pair[1] * kBrakeSpeedScale);
}

// Offers the line to all the remaining keys without stopping at a match. A line that fits none of
// them passes without a trace, unlike an unknown transmission line.
void ReadOtherLine(ConfigLine& line, SoundFileValues& values) {
  ReadLoadBlend(line, "ENGINELOADBLENDINSIDE", values.sets[SoundFileValues::kInside].load);
  ReadLoadBlend(line, "ENGINELOADBLENDOUTSIDE", values.sets[SoundFileValues::kOutside].load);
  struct VolumeKey {
    const char* key;
    EngineVolume* volume;
    // A pointer to member lets one loop fill the same three terms for the player's car and for the
    // others.
    float EngineVolume::*field;
  };
  const VolumeKey volumes[] = {
      {"PLAYERENGINEVOLUMEMINIMUM", &values.player, &EngineVolume::minimum},
      {"PLAYERENGINEVOLUMETHROTTLEFRACTION", &values.player, &EngineVolume::throttleFraction},
      {"PLAYERENGINEVOLUMEREVFRACTION", &values.player, &EngineVolume::revFraction},
      {"NON-PLAYERENGINEVOLUMEMINIMUM", &values.nonPlayer, &EngineVolume::minimum},
      {"NON-PLAYERENGINEVOLUMETHROTTLEFRACTION", &values.nonPlayer, &EngineVolume::throttleFraction},
      {"NON-PLAYERENGINEVOLUMEREVFRACTION", &values.nonPlayer, &EngineVolume::revFraction},
  };
  // The number goes straight into the field, which relies on ReadFloats leaving it alone when the
  // line has another key.
  for (const VolumeKey& volume : volumes) ReadFloats(line, volume.key, std::span(&(volume.volume->*volume.field), 1));
  // The names must stay in the order of SoundCategory, because the loop index picks the category.
  constexpr const char* kCategoryNames[] = {"ENGINE", "SHIFT", "OTHER"};
  for (std::size_t c = 0; c < 3; ++c) {
    // These values go into the shared category array and not into values, so they also affect
    // instances created later for other cars.
    SoundCategoryValues& category = SoundCategories()[c];
    const std::string name = kCategoryNames[c];
    ReadFloats(line, (name + "RANGE").c_str(), std::span(&category.range, 1));
    ReadFloats(line, (name + "SHAPE").c_str(), std::span(&category.shape, 1));
    ReadFloats(line, (name + "AMBIENT").c_str(), std::span(&category.ambient, 1));
  }
  float value = 0.0f;
  if (ReadFloats(line, "BRAKERAMPSPEED", std::span(&value, 1))) values.brakeRampSpeed = value * kBrakeSpeedScale;
  ReadBrakeSpeeds(line, "BRAKEBLENDSPEEDS", values.brakeBlend);
  ReadBrakeSpeeds(line, "BRAKEFADESPEEDS", values.brakeFade);
  // A pressure of zero or below is ignored and the earlier reciprocal stays, since UpdateBrakes
  // multiplies by it.
  if (ReadFloats(line, "BRAKEPRESSURE", std::span(&value, 1)) && value > 0.0f)
    values.reciprocalBrakePressure = SafeReciprocal(value);
}

bool StartsWith(const char* text, std::string_view prefix) {
  // strncmp stops at the terminating zero, so a line shorter than the prefix compares unequal
  // without being read past its end.
  return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

}  // namespace

SoundFileValues::SoundFileValues() {
  // On the scaled speeds the low brake sound hands over to the high one between 60 and 70, and the
  // high one fades out between 120 and 140.
  brakeBlend.Set(18.0f * kBrakeSpeedScale, 21.0f * kBrakeSpeedScale);
  brakeFade.Set(36.0f * kBrakeSpeedScale, 42.0f * kBrakeSpeedScale);
  // Transmission gain grows in proportion to speed up to 1200 rpm, so 600 rpm plays at half gain.
  initialRamp = 1.0f / (1200.0f * kRpmToRadians);
}

int ReadSoundFile(const std::string& path, SoundFileValues& values) {
  FileStream stream;
  if (!stream.OpenRead(path, 1)) return 1;
  ConfigLine line;
  constexpr std::string_view kInsidePrefix = "VS_INSIDE_";
  constexpr std::string_view kOutsidePrefix = "VS_OUTSIDE_";
  for (int kind = ReadNormalisedLine(stream, line); kind != -1; kind = ReadNormalisedLine(stream, line)) {
    // A block-closing line met here belongs to no engine block being read, so it is skipped.
    if (kind != ConfigLine::kContent) continue;
    const std::string_view text = line.line;
    // The tests use long prefixes on purpose: "ENGINERPM" must not be shortened to "ENGINE", or
    // keys such as ENGINELOADBLENDINSIDE and ENGINERANGE would no longer reach ReadOtherLine.
    if (StartsWith(line.line, kInsidePrefix)) {
      ReadSlotLine(line, text.substr(kInsidePrefix.size()), values, SoundFileValues::kInside);
    } else if (StartsWith(line.line, kOutsidePrefix)) {
      ReadSlotLine(line, text.substr(kOutsidePrefix.size()), values, SoundFileValues::kOutside);
    } else if (StartsWith(line.line, "ENGRPM")) {
      ReadEngRpmLine(line, values);
    } else if (StartsWith(line.line, "ENGINERPM")) {
      // Reads on through the same stream, so when it returns the loop continues after the block.
      ReadEngineRpmBlock(stream, line, values);
    } else if (StartsWith(line.line, "TRANNY")) {
      ReadTrannyLine(line, values);
    } else {
      ReadOtherLine(line, values);
    }
  }
  return 0;
}
