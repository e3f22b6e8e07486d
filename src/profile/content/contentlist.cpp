/*
 * Keeps a menu list's current choice and answers lookups by item number or sorted position.
 * Numbers out of range are answered with an empty text or null, depending on the method. The word
 * index and the display order are separate from the items and must be rebuilt when these change.
 */
#include "profile/content/contentlist.h"

#include <algorithm>

#include "foundation/text/textutil.h"
#include "profile/content/contenttext.h"

std::int32_t ChoiceList::SetIndex(std::int32_t n) {
  if (n >= 0 && n < static_cast<std::int32_t>(names.size())) current = n;
  return n;
}

void ChoiceList::SelectChoiceByName(const char* text) {
  const auto found = std::find_if(names.begin(), names.end(),
                                  [text](const std::string& name) { return StrIEqual(name.c_str(), text); });
  current = found != names.end() ? static_cast<std::int32_t>(found - names.begin()) : 0;
}

const char* ChoiceList::ItemText(std::int32_t n) const {
  if (n < 0 || n >= static_cast<std::int32_t>(names.size())) return "";
  return names[static_cast<std::size_t>(n)].c_str();
}

void ContentList::RebuildWordIndex() {
  words.clear();
  marks.clear();
  for (std::int32_t n = 0; n < Count(); ++n) {
    const char* description = ItemDescription(n);
    if (description == nullptr) continue;
    for (const std::string_view word : SplitWords(description)) {
      // Words and marks grow together, so marks[i] belongs to words[i].
      if (std::find(words.begin(), words.end(), word) != words.end()) continue;
      words.emplace_back(word);
      marks.push_back(0);
    }
  }
  filterText.clear();
  order.clear();
}

const char* ContentList::ItemDescription(std::int32_t n) const {
  if (n < 0 || n >= Count()) return nullptr;
  // Descriptions may be fewer than names; an item without one still counts as present.
  if (n >= static_cast<std::int32_t>(descriptions.size())) return "";
  return descriptions[static_cast<std::size_t>(n)].c_str();
}

const char* ContentList::SortedItemText(std::int32_t n) const {
  if (n < 0 || n >= static_cast<std::int32_t>(order.size())) return nullptr;
  // With order 2, 0, 1, sorted position 0 shows name 2. The item number is checked too, since
  // order may be older than names.
  const std::int32_t item = order[static_cast<std::size_t>(n)];
  if (item < 0 || item >= static_cast<std::int32_t>(names.size())) return nullptr;
  return names[static_cast<std::size_t>(item)].c_str();
}
