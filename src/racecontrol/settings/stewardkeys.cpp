/*
 * Finds scoring keys in the data trees and turns their text into numbers, flags or strings.
 * ScoringKey does the lookup and the converters take its node, so a missing key ends as nullopt,
 * false or the caller's absent value, never as a parsed 0.
 */
#include "racecontrol/settings/stewardkeys.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/datatree/datanode.h"
#include "foundation/datatree/datatree.h"
#include "profile/content/seasonraces.h"
#include "profile/content/treelookups.h"

DataNode* ScoringKey(const char* key) {
  return FindNodeInTrees(key, FindSeasonRace(nullptr), FindCurrentSeason(), dataTree.FindChild("DefaultScoring"),
                         true);
}

std::optional<int> KeyInt(const DataNode* node) {
  if (node == nullptr) return std::nullopt;
  const long value = std::strtol(node->value.Text(), nullptr, 10);
  // Where long is wider than int, values beyond its range stop at the limits: 3000000000 becomes
  // 2147483647.
  if (value > 2147483647L) return 2147483647;
  if (value < -2147483647L - 1) return -2147483647 - 1;
  return static_cast<int>(value);
}

std::optional<float> KeyFloat(const DataNode* node) {
  if (node == nullptr) return std::nullopt;
  const float value = std::strtof(node->value.Text(), nullptr);
  // Infinity and NaN become 0, so a present key always gives a finite number.
  return std::isfinite(value) ? value : 0.0f;
}

bool KeyIsYes(const DataNode* node) {
  if (node == nullptr) return false;
  const char* text = node->value.Text();
  // The words match in any case; other text, such as "2" or "on", is a no.
  return strcasecmp(text, "yes") == 0 || strcasecmp(text, "true") == 0 || strcmp(text, "1") == 0;
}

int ScoringInt(const char* key, int absent) { return KeyInt(ScoringKey(key)).value_or(absent); }

float ScoringFloat(const char* key, float absent) { return KeyFloat(ScoringKey(key)).value_or(absent); }

std::optional<std::string> ScoringText(const char* key) {
  const DataNode* node = ScoringKey(key);
  if (node == nullptr) return std::nullopt;
  return std::string(node->value.Text());
}
