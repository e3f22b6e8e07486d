/*
 * Names are gathered by Add, ordered by Sort and then looked up by Find, whose binary search needs
 * Sort to have run after the last Add.
 */
#include "world/objects/loosenametable.h"

#include <algorithm>
#include <cstring>

#include "foundation/text/textutil.h"

namespace {

constexpr std::size_t kNameLimit = 63;

}  // namespace

void LooseNameTable::Add(const char* name, std::int32_t index) {
  Entry entry;
  entry.name.assign(name, std::min(std::strlen(name), kNameLimit));
  for (char& c : entry.name) c = AsciiToUpper(c);
  entry.index = index;
  // Grows by half plus 12: from 0 to 12, then to 30.
  if (entries_.size() == entries_.capacity()) entries_.reserve((entries_.capacity() * 3 + 24) / 2);
  entries_.push_back(std::move(entry));
}

void LooseNameTable::Sort() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

const LooseNameTable::Entry* LooseNameTable::Find(const char* name) const {
  // The name is compared as given, so callers pass it in upper case. Among duplicates the one
  // added first is found.
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), name,
                                      [](const Entry& e, const char* n) { return e.name < n; });
  if (found == entries_.end() || found->name != name) return nullptr;
  return &*found;
}
