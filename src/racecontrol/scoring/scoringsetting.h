#pragma once
// The mod's scoring and rule keys, looked up by name (case ignored) in the
// current season race, the current season, the mod's "DefaultScoring" and
// then the top of the mod data tree; the first node found wins. A value that
// does not read as a number reads 0 (the conversion stops at the first
// character that does not fit; a float that is not finite reads 0 too).
#include <cstdint>
#include <string>

class DataNode;

// The node of that key; null when no source has it.
DataNode* GetScoringSetting(const char* key);

// The key's value as an integer, a float or a text; `absent` when no source
// has the key.
std::int32_t ScoringInt(const char* key, std::int32_t absent);
float ScoringFloat(const char* key, float absent);
std::string ScoringText(const char* key, const char* absent);
// True for "yes", "true" or "1" (any case); `absent` when the key is missing.
bool ScoringWord(const char* key, bool absent);

// The setup values that stay free under fixed setups or parc ferme: the
// "FreeSettings" bits, 11 when the key is absent or outside 0..255.
std::int32_t GetFreeSettings();
