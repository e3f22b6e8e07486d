#pragma once
// The chosen upgrade levels of one vehicle: per upgrade type (by name, case
// ignored) the installed level and the owned levels 0-63 as bits. The
// upgrades module interprets them; the content lists copy, read and name them.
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
  // Owns and installs the level (0..kMaxLevel; others are ignored), adding the type when missing.
  void SetLevel(const char* type, std::int32_t level);

  // Parses "type=level, owned bits 0-31, owned bits 32-63" lines (missing
  // fields default to 0, 1, 0; level 0 and the fitted level are always
  // owned). Stops at a blank line or at "}". Skips comments, lines with no
  // "=" such as the opening "{", and levels beyond 0..kMaxLevel.
  void Read(FileStream& stream);

  // Adds up the class scores of the fitted levels and names the list's class
  // closest to that total (earliest wins a tie). "" when the list is null or
  // defines no classes.
  std::string GetClassName(const UpgradeList* list) const;

  std::vector<UpgradeChoice> choices;

 private:
  UpgradeChoice* Find(const char* type);
  const UpgradeChoice* Find(const char* type) const;
};
