#include "racecontrol/grid/pitgroups.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/base/trace.h"
#include "foundation/datatree/datanode.h"
#include "foundation/text/textutil.h"
#include "profile/content/seasonraces.h"
#include "profile/content/treelookups.h"

namespace {

constexpr std::int32_t kDefaultSize = 2;

// An entry's text: its value, or its name when written without one.
const char* EntryText(const DataNode& entry) { return entry.value.Text()[0] != '\0' ? entry.value.Text() : entry.Name(); }

}  // namespace

void PitGroups::Load() {
  if (loaded_) return;
  std::string reverse;
  const bool reversed = GetSeasonRaceString(reverse, 64, "ReversePitOrder", nullptr) == 0 &&
                        !StrIEqual(reverse.c_str(), "False");
  Parse(FindNamedNode("PITGROUPORDER"), reversed);
}

void PitGroups::Parse(const DataNode* order, bool reverse) {
  loaded_ = true;
  groups_.clear();
  if (order == nullptr) return;
  for (const DataNode* entry = order->firstChild; entry != nullptr; entry = entry->nextSibling) {
    const char* text = EntryText(*entry);
    if (static_cast<std::int32_t>(groups_.size()) >= kMaxGroups) {
      TRACE(1, "Cannot handle number of teams in PitGroupOrder: %s", text);
      continue;
    }
    const long size = std::strtol(text, nullptr, 10);
    if (size < 1 || size > 3) {
      TRACE(1, "Number sharing pit out of range (%d-%d) in PitGroupOrder: %s", 1, 3, text);
      continue;
    }
    const char* comma = std::strchr(text, ',');
    const char* name = comma != nullptr ? comma + 1 : nullptr;
    while (name != nullptr && (*name == ' ' || *name == '\t')) ++name;
    if (name == nullptr || *name == '\0') {
      TRACE(1, "PitGroupOrder must be in format \"<number sharing pit>, <pit group name>\": %s", text);
      continue;
    }
    groups_.push_back({static_cast<std::int32_t>(size), name});
  }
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

const char* PitGroups::Name(std::int32_t index) {
  Load();
  return index >= 0 && index < Count() ? groups_[static_cast<std::size_t>(index)].name.c_str() : nullptr;
}

std::int32_t PitGroups::Size(std::int32_t index) {
  Load();
  if (groups_.empty()) return kDefaultSize;
  return index >= 0 && index < Count() ? groups_[static_cast<std::size_t>(index)].size : groups_.front().size;
}
