/*
 * Fills a surface material from the key lines of a terrain data file and tells whether the
 * material applies to a given name. ReadKeys takes one line at a time and changes only the fields
 * whose keys it finds, so a material builds up over several calls and line order can matter.
 * Numbers pass through ReadNumber, which also accepts the name of a track variable. The MATERIALS
 * list is cleaned once when read, so MatchesName can compare plain upper-case items.
 */
#include "world/terrain/terrainmaterial.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "foundation/base/trace.h"
#include "foundation/text/configline.h"
#include "world/terrain/terrainsoundnames.h"
#include "world/terrain/terrainvalues.h"
#include "world/terrain/trackvariables.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// Longest name list kept; a longer one loses its last items.
constexpr std::size_t kMaxNames = 255;

struct SoundRow {
  const char* value;
  std::int32_t road, second, collision;
};

constexpr SoundRow kSoundRows[] = {
    {"DRY", 17, 34, 40},       {"WET", 18, 35, 40},       {"DIRT", 20, 37, 45},
    {"GRASS", 19, 36, 45},     {"GRAVEL", 21, 38, 45},    {"RUMBLE", 22, 34, 40},
    {"TIREWALL", 45, 45, 45},  {"SOLIDWALL", 40, 40, 40}, {"GUARDRAIL", 40, 40, 40},
};

constexpr std::int32_t kNamedRoadSound = 23;
constexpr std::int32_t kNamedCollisionSound = 51;

// The quoted list cleaned: upper case, no blanks, no empty items, no
// trailing comma; cut back to whole items within kMaxNames.
std::string CleanNameList(const char* quoted) {
  std::string list;
  std::string item;
  // Closes the current item and drops empty ones, so " a,,b c," becomes "A,BC"; blanks inside an
  // item vanish too.
  auto flush = [&] {
    if (item.empty()) return;
    if (!list.empty()) list += ',';
    list += item;
    item.clear();
  };
  for (const char* p = quoted; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == ',') flush();
    else if (!std::isspace(c)) item += static_cast<char>(std::toupper(c));
  }
  flush();
  if (list.size() > kMaxNames) {
    TRACE(1, "MATERIALS list longer than %zu characters cut: \"%s\"", kMaxNames, list.c_str());
    // One character more than the limit is kept at first: a comma at index 255 shows that the 255
    // characters before it end on a whole item. The list is then cut at its last comma, and a
    // single item that is too long leaves it empty.
    list.resize(kMaxNames + 1);
    const std::size_t comma = list.rfind(',');
    list.resize(comma == std::string::npos ? 0 : comma);
  }
  return list;
}

}  // namespace

// Each item is compared as a prefix: "ROAD" matches "ROADA", but "ROADA" does not match "ROAD".
// The caller must pass upper case; an empty list matches nothing.
bool TerrainMaterial::MatchesName(const char* upperName) const {
  if (upperName == nullptr) return false;
  const char* item = names.Text();
  while (*item != '\0') {
    const char* end = std::strchr(item, ',');
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - item) : std::strlen(item);
    if (length > 0 && std::strncmp(item, upperName, length) == 0) return true;
    if (end == nullptr) break;
    item = end + 1;
  }
  return false;
}

// An empty result means the key is absent or its value could not be resolved, and callers then
// keep the old field. The first character decides: a digit, minus or point starts a number, an
// opening bracket is skipped, and anything else is looked up as a track variable.
std::optional<double> TerrainMaterial::ReadNumber(ConfigLine& line, const char* key, const TrackVariables& variables) {
  std::string text;
  if (!TextValue(line, key, text)) return std::nullopt;
  const char first = text[0];
  if (std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '.') return ConvertNumber(text.c_str());
  if (first == '(') return ConvertNumber(text.c_str() + 1);
  if (const std::optional<float> value = variables.Find(text.c_str())) return *value;
  TRACE(1, "Could not find track variable \"%s\" referenced with keyword \"%s\" in terrain data file", text.c_str(),
        key);
  return std::nullopt;
}

// Stores the pointer, not a copy, so the reaction must stay at its address as long as the material
// uses it. A full array is left unchanged and false returned.
bool TerrainMaterial::AddReaction(Reaction* reaction) {
  if (reactionCount >= kMaxReactions) return false;
  reactions[static_cast<std::size_t>(reactionCount++)] = reaction;
  return true;
}

void TerrainMaterial::ReadKeys(ConfigLine& line, const TrackVariables& variables, TerrainSoundNames& sounds) {
  auto number = [&](const char* key) { return ReadNumber(line, key, variables); };
  auto flag = [&](const char* key, bool& target) {
    bool value = false;
    if (line.GetBools(key, &value)) target = value;
  };
  std::string text;

  std::int32_t filter = 0;
  if (line.GetInts("FILTERID", &filter)) {
    if (filter >= 0 && filter <= 254) filterId = static_cast<std::uint8_t>(filter);
    else TRACE(1, "Terrain FilterID must be between 0 and 254: \"%s\"", line.line);
  }
  // Can only switch legal on; any other value leaves it as it was.
  if (TextValue(line, "LEGAL", text) && text == "TRUE") legal = true;
  // Sets three fields: a DRY of 0.8 gives bodyGrip 0.87, and wetLoss equals dryGrip until a WET
  // value is read.
  if (const auto v = number("DRY")) {
    dryGrip = static_cast<float>(*v);
    wetLoss = dryGrip;
    bodyGrip = 0.65f * dryGrip + 0.35f;
  }
  // Stored as the loss from dry grip, so DRY must come first: DRY 1.0 then WET 0.8 gives 0.2. A
  // later DRY line would overwrite this.
  if (const auto v = number("WET")) wetLoss = dryGrip - static_cast<float>(*v);
  if (const auto v = number("RESISTANCE")) resistance = static_cast<float>(*v);
  if (const auto v = number("WEAR")) wear = static_cast<float>(*v);
  if (const auto v = number("BUMPAMP")) bumpAmplitude = static_cast<float>(*v) / 4.0f;
  // The wavelength is held to at least 0.4, which avoids division by zero and limits the wave
  // number to about 15.7.
  if (const auto v = number("BUMPWAVELEN")) bumpWaveNumber = kTwoPi / std::max(static_cast<float>(*v), 0.4f);
  if (const auto v = number("SPRING")) spring = static_cast<float>(*v);
  if (const auto v = number("DAMPER")) damper = static_cast<float>(*v);
  if (const auto v = number("COLLFRICT")) collisionFriction = static_cast<float>(*v);
  flag("SPARKS", sparks);
  flag("SCRAPING", scraping);
  flag("WALLSKIDS", wallSkids);
  if (const auto v = number("SINK")) sink = *v;
  // Values below 1 count as 1, so the factor never exceeds 1; a TOPSPEED of 2 gives 0.5.
  if (const auto v = number("TOPSPEED")) topSpeedFactor = 1.0f / std::max(static_cast<float>(*v), 1.0f);
  if (TextValue(line, "SOUND", text)) {
    for (const SoundRow& row : kSoundRows) {
      // An unknown SOUND value matches no row and leaves the slots alone.
      if (text == row.value) soundSlots = {row.road, row.second, row.collision};
    }
  }
  struct NamedSound {
    const char* key;
    String* name;
    int slot;
    std::int32_t number;
  };
  const NamedSound namedSounds[] = {
      {"INSIDEROAD", &sounds.insideRoad, kRoadSound, kNamedRoadSound},
      {"OUTSIDEROAD", &sounds.outsideRoad, kRoadSound, kNamedRoadSound},
      {"INSIDECOLL", &sounds.insideCollision, kCollisionSound, kNamedCollisionSound},
      {"OUTSIDECOLL", &sounds.outsideCollision, kCollisionSound, kNamedCollisionSound},
  };
  // Runs after SOUND, so a named sound on the same line replaces that one slot. The inside and
  // outside keys share a slot number, while the names go to sounds, which is not kept per
  // material.
  for (const NamedSound& named : namedSounds) {
    if (!TextValue(line, named.key, text)) continue;
    soundSlots[static_cast<std::size_t>(named.slot)] = named.number;
    named.name->Set(text.c_str());
  }
  char quoted[ConfigLine::kSize] = {};
  if (line.GetString("MATERIALS", quoted)) names.Set(CleanNameList(quoted).c_str());
}
