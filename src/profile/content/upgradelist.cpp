/*
 * Holds a vehicle's upgrades and turns a selection of levels into a price score or a compact bit
 * field. Read clears the list and hands it to the registered reader, which is to call
 * FinishReading once the types and classes are in. Packing and unpacking walk the types through
 * the same ForEachPackedField, so a packed selection can be read back only with the same types in
 * the same order and the same field widths.
 */
#include "profile/content/upgradelist.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "foundation/base/trace.h"
#include "foundation/text/textutil.h"

namespace {

// One reader serves all lists, so it must be set before the first Read.
UpgradeList::Reader registeredReader = nullptr;

template <typename Item>
const Item* FindNamed(const std::vector<Item>& items, const char* name) {
  if (name == nullptr) return nullptr;
  for (const Item& item : items) {
    if (StrIEqual(item.name.c_str(), name)) return &item;
  }
  return nullptr;
}

constexpr std::size_t kMaxPackedLevels = 64;

}  // namespace

void UpgradeList::SetReader(Reader reader) { registeredReader = reader; }

void UpgradeList::Read(const char* fileName) {
  *this = UpgradeList();
  if (registeredReader == nullptr || fileName == nullptr || *fileName == '\0') return;
  // A failed reader may have filled part of the list, so it is emptied again.
  if (!registeredReader(fileName, *this)) *this = UpgradeList();
}

void UpgradeList::FinishReading() {
  // Goes first: the scores and the type count below must see only types that have levels, and
  // UnpackSelection's clamp needs at least one level.
  std::erase_if(types, [](const UpgradeType& type) { return type.levels.empty(); });
  for (UpgradeClass& upgradeClass : classes) {
    upgradeClass.score = ScoreSelection(upgradeClass.aiSelection);
    if (upgradeClass.MaxScoreForClass < 0) upgradeClass.MaxScoreForClass = upgradeClass.score;
  }
  // Stable, so classes with the same maximum keep their order from the file.
  std::stable_sort(classes.begin(), classes.end(), [](const UpgradeClass& a, const UpgradeClass& b) {
    return a.MaxScoreForClass < b.MaxScoreForClass;
  });
  usesClasses = types.size() >= 3 && classes.size() >= 2;
}

const UpgradeType* UpgradeList::FindType(const char* name) const { return FindNamed(types, name); }

const UpgradeClass* UpgradeList::FindClass(const char* name) const { return FindNamed(classes, name); }

const TrackConfigEntry* UpgradeList::FindTrackConfig(const char* name) const {
  const TrackConfigEntry* entry = FindNamed(trackConfigs, name);
  return entry != nullptr ? entry : FindNamed(trackConfigs, "*");
}

std::int32_t UpgradeList::ChosenLevel(const UpgradeType& type, const UpgradeSelection& selection) const {
  const std::int32_t level = selection.GetLevel(type.name.c_str());
  const auto count = static_cast<std::int32_t>(type.levels.size());
  if (level >= count || level < 0) {
    TRACE(1, "Upgrade level exceeded (type=%s, index=%d, max=%d)", type.name.c_str(), level, count - 1);
    // With 3 levels, 5 becomes 2 and -1 becomes 0. The inner max keeps the upper bound from
    // falling below 0 for a type without levels.
    return std::clamp(level, 0, std::max(count - 1, 0));
  }
  return level;
}

std::int32_t UpgradeList::ScoreSelection(const UpgradeSelection& selection) const {
  std::int64_t score = 0;
  for (const UpgradeType& type : types) {
    if (type.levels.empty()) continue;
    const std::int32_t chosen = ChosenLevel(type, selection);
    // With prices 0, 100, 200 and 300 and level 3 chosen, an incremental type adds 600 and any
    // other adds 300. An incremental type never counts the price of level 0.
    for (std::int32_t level = type.incremental ? 1 : chosen; level <= chosen; ++level)
      score += type.levels[static_cast<std::size_t>(level)].price;
  }
  // Summed in 64 bits and then held to the 32-bit range, so many high prices cannot wrap round.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(score, INT32_MIN, INT32_MAX));
}

int UpgradeList::BitsForLevels(std::size_t levels) {
  if (levels > kMaxPackedLevels) TRACE(1, "Only 64 levels allowed for each upgrade type, sorry");
  // One bit covers 2 levels, two bits 4: 3 levels need 2 bits and 5 need 3. A single level still
  // takes one bit, and the width stops at 6.
  int bits = 1;
  while (bits < 6 && (std::size_t{1} << bits) < levels) ++bits;
  return bits;
}

void UpgradeList::ForEachPackedField(std::size_t size,
                                     const std::function<void(const UpgradeType&, std::size_t, int)>& visit) const {
  std::size_t position = 0;
  for (const UpgradeType& type : types) {
    const int bits = BitsForLevels(type.levels.size());
    // Stops at the first field that does not fit, even if a narrower one later would, so packing
    // and unpacking leave out the same types.
    if (size * 8 < position + static_cast<std::size_t>(bits)) {
      TRACE(1, "Too much data in vehicle upgrade list to pack into %d hardcoded bytes", static_cast<int>(size));
      return;
    }
    visit(type, position, bits);
    position += static_cast<std::size_t>(bits);
  }
}

void UpgradeList::PackSelection(std::uint8_t* buffer, std::size_t size, const UpgradeSelection& selection) const {
  if (buffer == nullptr) return;
  std::memset(buffer, 0, size);
  ForEachPackedField(size, [&](const UpgradeType& type, std::size_t position, int bits) {
    const auto level = static_cast<std::uint32_t>(std::max(selection.GetLevel(type.name.c_str()), 0));
    // Lowest bit first. Types of 3 and 5 levels at levels 2 and 3 take bits 0-1 and 2-4, so byte 0
    // is 2 + 3 * 4 = 14. A field may run across a byte boundary.
    for (int bit = 0; bit < bits; ++bit, ++position) {
      if ((level >> bit) & 1u) buffer[position / 8] = static_cast<std::uint8_t>(buffer[position / 8] | (1u << (position % 8)));
    }
  });
}

void UpgradeList::UnpackSelection(const std::uint8_t* buffer, std::size_t size, UpgradeSelection& selection) const {
  if (buffer == nullptr) return;
  ForEachPackedField(size, [&](const UpgradeType& type, std::size_t position, int bits) {
    std::int32_t level = 0;
    for (int bit = 0; bit < bits; ++bit, ++position) {
      if ((buffer[position / 8] >> (position % 8)) & 1u) level |= 1 << bit;
    }
    // A field can hold more than the type has: 3 levels use 2 bits, so a stored 3 is brought down
    // to 2. Types whose field did not fit keep their level in selection.
    selection.SetLevel(type.name.c_str(), std::clamp(level, 0, static_cast<std::int32_t>(type.levels.size()) - 1));
  });
}

std::uint64_t UpgradeList::PackedCode(const UpgradeSelection& selection) const {
  std::uint8_t bytes[8];
  PackSelection(bytes, sizeof bytes, selection);
  std::uint64_t code = 0;
  // Built from byte 7 down, so byte 0 ends up lowest whatever the machine's byte order.
  for (int i = 7; i >= 0; --i) code = (code << 8) | bytes[i];
  return code;
}
