/*
 * Keeps, edits, reads and writes the upgrade levels chosen for a vehicle, and derives the class
 * they amount to. The level calls go through Find, a linear scan of choices in which the first
 * entry of a type wins. SetLevel, ClearLevel and Parse each leave an entry with the bit of its
 * installed level and bit 0 set in owned. Parse appends to the entries already there, and Write
 * puts out lines that Parse can read back.
 */
#include "profile/content/upgradeselection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "foundation/text/textutil.h"
#include "profile/content/upgradelist.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// The level must lie in 0..63, as a wider shift of a 64-bit value is undefined; the callers check
// the range first.
std::uint64_t LevelBit(std::int32_t level) { return std::uint64_t{1} << level; }

std::string_view Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

// Up to three numbers separated by commas; false when a present number does not read.
bool ReadNumbers(std::string_view text, long long (&values)[3]) {
  std::string copy(text);
  const char* at = copy.c_str();
  for (long long& value : values) {
    while (*at == ' ' || *at == '\t') ++at;
    // Text that ends early is no failure: the values not reached keep the caller's defaults, so
    // "5" changes only the first.
    if (*at == '\0') return true;
    char* end = nullptr;
    // Base 0 also takes hexadecimal with 0x and reads a leading 0 as octal. An empty place, as in
    // "5,,3", reads no digits and fails the line.
    const long long read = std::strtoll(at, &end, 0);
    if (end == at) return false;
    value = read;
    at = end;
    while (*at == ' ' || *at == '\t') ++at;
    if (*at == ',') ++at;
  }
  return true;
}

}  // namespace

UpgradeChoice* UpgradeSelection::Find(const char* type) {
  for (UpgradeChoice& choice : choices) {
    if (StrIEqual(choice.type.c_str(), type)) return &choice;
  }
  return nullptr;
}

const UpgradeChoice* UpgradeSelection::Find(const char* type) const {
  return const_cast<UpgradeSelection*>(this)->Find(type);
}

std::int32_t UpgradeSelection::GetLevel(const char* type) const {
  const UpgradeChoice* choice = Find(type);
  return choice != nullptr ? choice->level : 0;
}

void UpgradeSelection::SetLevel(const char* type, std::int32_t level) {
  if (type == nullptr || level < 0 || level > kMaxLevel) return;
  UpgradeChoice* choice = Find(type);
  if (choice == nullptr) choice = &choices.emplace_back(UpgradeChoice{type, 0, 1});
  choice->level = level;
  // Earlier bits stay set, so installing another level gives up none of the owned ones.
  choice->owned |= std::uint64_t{1} << level;
}

bool UpgradeSelection::HasLevel(const char* type, std::int32_t level) const {
  if (level < 0 || level > kMaxLevel) return false;
  if (level == 0) return true;
  const UpgradeChoice* choice = Find(type);
  return choice != nullptr && (choice->owned & LevelBit(level)) != 0;
}

void UpgradeSelection::ClearLevel(const char* type, std::int32_t level) {
  if (level <= 0 || !HasLevel(type, level)) return;
  UpgradeChoice* choice = Find(type);
  // HasLevel returned true for a level above 0, so the entry exists and needs no null test.
  choice->owned = (choice->owned & ~LevelBit(level)) | 1;
  if (choice->level != level) return;
  // With levels 0, 2 and 5 owned and 5 installed, clearing 5 walks down from 63 and stops at 2.
  // With no bit left above 0 the walk ends at level 0.
  std::int32_t installed = kMaxLevel;
  while (installed > 0 && (choice->owned & LevelBit(installed)) == 0) --installed;
  choice->level = installed;
}

void UpgradeSelection::Parse(FileStream& stream) {
  char buffer[256];
  while (stream.ReadLine(buffer, sizeof buffer) != nullptr) {
    std::string_view line(buffer);
    const std::size_t comment = line.find("//");
    // A line holding just a comment trims to nothing, as a blank line does, but must not end the
    // block; hence the separate flag, tested first.
    const bool commentOnly = comment != std::string_view::npos && Trim(line.substr(0, comment)).empty();
    line = Trim(line.substr(0, comment));
    if (commentOnly) continue;
    if (line.empty() || line.back() == '}') return;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string type(Trim(line.substr(0, equals)));
    long long values[3] = {0, 1, 0};
    if (type.empty() || !ReadNumbers(line.substr(equals + 1), values)) continue;
    if (values[0] < 0 || values[0] > kMaxLevel) {
      TRACE(1, "Upgrade level %lld of type %s is not one of 0..%d: line skipped", values[0], type.c_str(), kMaxLevel);
      continue;
    }
    choices.push_back(UpgradeChoice{type, static_cast<std::int32_t>(values[0]), 1});
    UpgradeChoice& choice = choices.back();
    // Write prints each half as a signed number, so a half with its top bit set comes back
    // negative. The mask drops the sign extension, which would otherwise set bits 32-63 from the
    // low half.
    choice.owned |= (static_cast<std::uint64_t>(values[1]) & 0xFFFFFFFFu) |
                    ((static_cast<std::uint64_t>(values[2]) & 0xFFFFFFFFu) << 32) | LevelBit(choice.level);
  }
}

bool UpgradeSelection::Write(FileStream& stream) const {
  bool written = true;
  for (const UpgradeChoice& choice : choices) {
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(choice.owned & 0xFFFFFFFFu));
    const auto high = static_cast<std::int32_t>(static_cast<std::uint32_t>(choice.owned >> 32));
    // Printf stands before the && so that the remaining entries are still written after one has
    // failed.
    written = stream.Printf("%s=%d,%d,%d\n", choice.type.c_str(), choice.level, low, high) && written;
  }
  return written;
}

std::string UpgradeSelection::GetClassName(const UpgradeList* list) const {
  if (list == nullptr || list->classes.empty()) return {};
  const std::vector<UpgradeClass>& classes = list->classes;
  // The lowest class the levels allow, as an index into the sorted classes.
  std::size_t minimum = 0;
  bool lastLookupFailed = false;
  std::int64_t score = 0;
  for (const UpgradeType& type : list->types) {
    const std::int32_t chosen = GetLevel(type.name.c_str());
    const std::int32_t lowest = type.incremental ? 1 : chosen;
    // An incremental type counts each level from the chosen one down to 1, so level 3 adds levels
    // 3, 2 and 1, and level 0 adds nothing. Other types count just the chosen level, 0 included.
    for (std::int32_t position = chosen; position >= lowest && position >= 0; --position) {
      if (static_cast<std::size_t>(position) >= type.levels.size()) continue;
      const UpgradeLevel& level = type.levels[static_cast<std::size_t>(position)];
      // A negative classScore means the price stands in: -1 with a price of 500 adds 500.
      score += level.classScore >= 0 ? level.classScore : level.price;
      if (level.minimumClass.empty()) continue;
      lastLookupFailed = true;
      // The search starts above the current minimum, so a level can raise the minimum class but
      // not lower it.
      for (std::size_t c = minimum + 1; c < classes.size(); ++c) {
        if (StrIEqual(classes[c].name.c_str(), level.minimumClass.c_str())) {
          minimum = c;
          lastLookupFailed = false;
          break;
        }
      }
    }
  }
  if (lastLookupFailed) return classes[minimum].name;
  std::size_t nearest = minimum;
  for (std::size_t c = minimum + 1; c < classes.size(); ++c) {
    // The strict comparison keeps the lower class on a tie: with maximum scores 200 and 300, a
    // score of 250 gives the class with 200.
    if (std::llabs(classes[c].MaxScoreForClass - score) < std::llabs(classes[nearest].MaxScoreForClass - score)) nearest = c;
  }
  return classes[nearest].name;
}
