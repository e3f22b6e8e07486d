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

  // Reads lines "type=level, owned bits 0-31, owned bits 32-63" (defaults 0,
  // 1, 0; level 0 and the installed level count as owned) from the stream
  // until an empty line or a line that closes the block with "}". Comment
  // lines and lines without "=" (the opening "{") are skipped, and so is a
  // line whose level lies outside 0..kMaxLevel.
  void Read(FileStream& stream);

  // The name of the list's upgrade class whose score lies nearest the sum of
  // the class scores of the installed levels (the first such class); "" for
  // a null list or one without classes.
  std::string GetClassName(const UpgradeList* list) const;

  std::vector<UpgradeChoice> choices;

 private:
  UpgradeChoice* Find(const char* type);
  const UpgradeChoice* Find(const char* type) const;
};
