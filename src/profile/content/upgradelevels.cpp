/*
 * Tests, gives up and writes out the owned levels of a selection, held as one 64-bit mask per type
 * beside the installed level. Level 0 is the base that every type has, so the checks treat it as
 * owned whatever the mask says.
 */
#include "profile/content/upgradelevels.h"

#include "foundation/files/filestream.h"
#include "foundation/text/textutil.h"
#include "profile/content/upgradeselection.h"

namespace {

UpgradeChoice* FindChoice(UpgradeSelection& selection, const char* type) {
  if (type == nullptr) return nullptr;
  for (UpgradeChoice& choice : selection.choices) {
    if (StrIEqual(choice.type.c_str(), type)) return &choice;
  }
  return nullptr;
}

// Level 3 gives 8. Callers check the range first, since a shift by 64 or more is undefined.
std::uint64_t LevelBit(std::int32_t level) { return std::uint64_t{1} << level; }

}  // namespace

bool HasUpgradeLevel(const UpgradeSelection& selection, const char* type, std::int32_t level) {
  if (level < 0 || level > UpgradeSelection::kMaxLevel) return false;
  if (level == 0) return true;
  const UpgradeChoice* choice = FindChoice(const_cast<UpgradeSelection&>(selection), type);
  return choice != nullptr && (choice->owned & LevelBit(level)) != 0;
}

void ClearUpgradeLevel(UpgradeSelection& selection, const char* type, std::int32_t level) {
  // Passing this test also proves that the type has a choice, so the pointer below cannot be null.
  if (level <= 0 || !HasUpgradeLevel(selection, type, level)) return;
  UpgradeChoice* choice = FindChoice(selection, type);
  choice->owned &= ~LevelBit(level);
  // Keeps the base owned. With levels 0, 1, 2 and 4 owned (23) and 4 installed, giving up 4 leaves
  // 7; level 3 is not owned, so 2 is installed.
  choice->owned |= 1;
  if (choice->level != level) return;
  std::int32_t installed = level - 1;
  while (installed > 0 && (choice->owned & LevelBit(installed)) == 0) --installed;
  choice->level = installed;
}

bool WriteUpgradeSelection(FileStream& stream, const UpgradeSelection& selection) {
  bool written = true;
  for (const UpgradeChoice& choice : selection.choices) {
    // The mask is split for two %d fields, so a half with its top bit set prints as a negative
    // number: all 32 bits set give -1.
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(choice.owned & 0xFFFFFFFFu));
    const auto high = static_cast<std::int32_t>(static_cast<std::uint32_t>(choice.owned >> 32));
    // Printf stands before the && so that the remaining lines are still tried after a failure.
    written = stream.Printf("%s=%d,%d,%d\n", choice.type.c_str(), choice.level, low, high) && written;
  }
  return written;
}
