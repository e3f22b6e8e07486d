/*
 * Reads scoring settings as typed values. Each reader fetches its text through GetScoringSetting,
 * which searches the season race, the current season and the DefaultScoring tree. The caller's
 * absent value answers only for a missing key; text that cannot be read gives 0 or false.
 */
#include "racecontrol/scoring/scoringsetting.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "foundation/datatree/datatree.h"
#include "foundation/text/textutil.h"
#include "profile/content/seasonraces.h"
#include "profile/content/treelookups.h"

namespace {

constexpr std::int32_t kDefaultFreeSettings = 11;

const char* ValueOf(const char* key) {
  const DataNode* node = GetScoringSetting(key);
  return node != nullptr ? node->value.Text() : nullptr;
}

}  // namespace

DataNode* GetScoringSetting(const char* key) {
  const DataNode* defaults = dataTree.FindChild("DefaultScoring");
  return FindNodeInTrees(key, FindSeasonRace(nullptr), FindCurrentSeason(), defaults, true);
}

std::int32_t ScoringInt(const char* key, std::int32_t absent) {
  const char* text = ValueOf(key);
  if (text == nullptr) return absent;
  // Leading digits only, held within the 32-bit range.
  const long long value = std::strtoll(text, nullptr, 10);
  // Text such as 3000000000 is held at INT_MAX; strtoll itself stops at the 64-bit limits, so
  // longer numbers end here too.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<std::int32_t>(value);
}

float ScoringFloat(const char* key, float absent) {
  const char* text = ValueOf(key);
  if (text == nullptr) return absent;
  // "nan", "inf" and numbers beyond the float range are not numbers here.
  const float value = std::strtof(text, nullptr);
  // 1e50 overflows to infinity and gives 0, not the absent value.
  return std::isfinite(value) ? value : 0.0f;
}

// The absent text must not be null, since a std::string is built from it.
std::string ScoringText(const char* key, const char* absent) {
  const char* text = ValueOf(key);
  return text != nullptr ? text : absent;
}

bool ScoringWord(const char* key, bool absent) {
  const char* text = ValueOf(key);
  if (text == nullptr) return absent;
  // Any other word, such as "on" or "2", is false even when absent is true.
  return StrIEqual(text, "yes") || StrIEqual(text, "true") || StrIEqual(text, "1");
}

std::int32_t GetFreeSettings() {
  const std::int32_t value = ScoringInt("FreeSettings", kDefaultFreeSettings);
  // A value outside one byte is replaced, not clamped: 300 gives 11, while 0 is accepted.
  return value >= 0 && value <= 255 ? value : kDefaultFreeSettings;
}
