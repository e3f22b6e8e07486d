/*
 * Reads the order of the pit groups and answers by index. Each query calls Load, which parses the
 * mod's entries the first time and returns at once afterwards until Clear. Parse can also be
 * called directly with a given order, and it replaces the list.
 */
#include "racecontrol/grid/pitgroups.h"

#include <algorithm>

#include "foundation/base/trace.h"
#include "foundation/datatree/datanode.h"
#include "foundation/datatree/pitgroupentry.h"
#include "foundation/text/textutil.h"
#include "profile/content/seasonraces.h"
#include "profile/content/treelookups.h"

namespace {

constexpr std::int32_t kDefaultSize = 2;

}  // namespace

void PitGroups::Load() {
  if (loaded_) return;
  std::string reverse;
  // The order is turned round for a setting that was found and is anything other than "False";
  // without the setting it stays as written.
  const bool reversed = GetSeasonRaceString(reverse, 64, "ReversePitOrder", nullptr) == 0 &&
                        !StrIEqual(reverse.c_str(), "False");
  Parse(FindNamedNode("PITGROUPORDER"), reversed);
}

void PitGroups::Parse(const DataNode* order, bool reverse) {
  // Set before the null check, so a mod without the entry is remembered as read and not searched
  // again on each query.
  loaded_ = true;
  groups_.clear();
  if (order == nullptr) return;
  for (const DataNode* entry = order->firstChild; entry != nullptr; entry = entry->nextSibling) {
    const char* text = PitGroupEntry::TextOf(*entry);
    if (static_cast<std::int32_t>(groups_.size()) >= kMaxGroups) {
      TRACE(1, "Cannot handle number of teams in PitGroupOrder: %s", text);
      // Goes on instead of stopping, so each surplus entry is traced.
      continue;
    }
    PitGroupEntry read;
    switch (read.Read(text)) {
      case PitGroupEntry::Fault::kSharingOutOfRange:
        TRACE(1, "Number sharing pit out of range (%d-%d) in PitGroupOrder: %s", 1, PitGroupEntry::kMostSharing, text);
        // Continues the entry loop, not just the switch. A rejected entry takes no index, so the
        // groups after it move up one box.
        continue;
      case PitGroupEntry::Fault::kNoName:
        TRACE(1, "PitGroupOrder must be in format \"<number sharing pit>, <pit group name>\": %s", text);
        continue;
      case PitGroupEntry::Fault::kNone:
        break;
    }
    groups_.push_back({read.sharing, read.name});
  }
  // Reversing comes after the limit: of 60 good entries the first 52 are kept and then turned
  // round.
  if (reverse) std::reverse(groups_.begin(), groups_.end());
}

void PitGroups::Clear() {
  loaded_ = false;
  groups_.clear();
}

std::int32_t PitGroups::Count() {
  Load();
  return static_cast<std::int32_t>(groups_.size());
}

// The pointer refers into the list and is good only until the next Parse or Clear.
const char* PitGroups::Name(std::int32_t index) {
  Load();
  return index >= 0 && index < Count() ? groups_[static_cast<std::size_t>(index)].name.c_str() : nullptr;
}

std::int32_t PitGroups::Size(std::int32_t index) {
  Load();
  if (groups_.empty()) return kDefaultSize;
  // With sizes 3 and 2, index 1 gives 2 and index 7 gives 3.
  return index >= 0 && index < Count() ? groups_[static_cast<std::size_t>(index)].size : groups_.front().size;
}
