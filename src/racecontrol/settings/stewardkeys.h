#pragma once
// Reading the mod's race-control keys: scoring keys (the current season
// race, the season, the mod's "DefaultScoring", then the top of the mod's
// data tree) and named track keys (season race, season, top of the tree).
// A key that is absent gives the caller's default; a text that is not a
// number reads as far as it is one (nothing, or no finite number: 0).
#include <optional>
#include <string>

class DataNode;

// The scoring key's node, or null.
DataNode* ScoringKey(const char* key);

std::optional<int> KeyInt(const DataNode* node);
std::optional<float> KeyFloat(const DataNode* node);
// "yes", "true" or "1", in any case.
bool KeyIsYes(const DataNode* node);

int ScoringInt(const char* key, int absent);
float ScoringFloat(const char* key, float absent);
// The key's text; nullopt when absent.
std::optional<std::string> ScoringText(const char* key);
