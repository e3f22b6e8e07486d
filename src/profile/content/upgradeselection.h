#pragma once
// The chosen upgrade levels of one vehicle: per upgrade type (by name, case
// ignored) the installed level and the owned (or allowed) levels 0-63 as
// bits. Written and parsed as lines "type=level,bits 0-31,bits 32-63".
#include <cstdint>
#include <string>
#include <vector>

class FileStream;
class UpgradeList;

struct UpgradeChoice {
  std::string type;
  std::int32_t level = 0;
  std::uint64_t owned = 1;  // level 0 is always owned
};

class UpgradeSelection {
 public:
  static constexpr int kMaxLevel = 63;

  void Clear() { choices.clear(); }
  void CopyFrom(const UpgradeSelection& other) { choices = other.choices; }
  // Installed level of the type; 0 when the type is absent.
  std::int32_t GetLevel(const char* type) const;
  // Owns and installs the level (0..kMaxLevel; others are ignored), adding
  // the type when missing.
  void SetLevel(const char* type, std::int32_t level);
  // False for a level outside 0..kMaxLevel, true for level 0, else whether
  // the level's bit is set (false for an absent type).
  bool HasLevel(const char* type, std::int32_t level) const;
  // Gives up an owned level above 0: its bit is cleared and, when it was
  // installed, the highest level still owned is installed instead.
  void ClearLevel(const char* type, std::int32_t level);

  // Reads "type=level, bits 0-31, bits 32-63" lines (missing numbers: 1
  // and 0; level 0 and the installed level are always owned), one entry
  // each, up to a blank line or a line ending in "}" (consumed). Skips
  // comments and lines with no "=" such as an opening "{"; a line whose
  // level lies outside 0..kMaxLevel is traced and skipped.
  void Parse(FileStream& stream);
  // One line per type in order; true when every line was written.
  bool Write(FileStream& stream) const;

  // The class of the list this selection falls into; "" when the list is
  // null or has no classes.
  std::string GetClassName(const UpgradeList* list) const;

  std::vector<UpgradeChoice> choices;

 private:
  UpgradeChoice* Find(const char* type);
  const UpgradeChoice* Find(const char* type) const;
};
