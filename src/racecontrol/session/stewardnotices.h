#pragma once
// The Steward's lines on the in-race message console: notices at level 3 in
// the level's own colour, and the texts more than one step adds or removes.
#include <cstdint>

namespace stewardnotices {
inline constexpr std::uint32_t kLevelColour = 0x01020304u;
inline constexpr std::int32_t kLevel = 3;
inline constexpr const char* kSkipPrompt = "Press SPACE To Skip Formation Lap";
// The countdown's last line, taken away when the wait is over.
inline constexpr const char* kLastCountdownLine = "00:01";
}  // namespace stewardnotices

// Adds the line as it stands (already translated or a number).
void ShowNotice(const char* line);
// Adds the translated text of the key (at the level given, in its colour).
void ShowTranslatedNotice(const char* key, std::int32_t level = stewardnotices::kLevel);
// Removes the translated text of the key.
void RemoveTranslatedNotice(const char* key);
