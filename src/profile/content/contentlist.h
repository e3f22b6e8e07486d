#pragma once
// ContentList: the base of the lists the menus offer the player to pick from
// (mods, nationalities, teams and their vehicles, helmet skins). Each list
// holds its item texts, their descriptions and the current choice (the
// ChoiceList part), a display order, and a word index for the menus' filter.
//
// The menus drive filterText, words and marks; the lists themselves only
// empty them when they are rebuilt.
#include <cstdint>
#include <string>
#include <vector>

class PlayerFile;

// The items and the current choice.
struct ChoiceList {
  // Selects n if it indexes a name (otherwise no change); returns n.
  std::int32_t SetIndex(std::int32_t n);
  // Selects the earliest case-insensitive match of text, or position 0.
  void SelectChoiceByName(const char* text);
  // Name n; "" when there is none.
  const char* ItemText(std::int32_t n) const;

  std::vector<std::string> names;
  std::vector<std::string> descriptions;
  std::int32_t current = 0;
};

class ContentList : public ChoiceList {
 public:
  virtual ~ContentList() = default;

  // The base builds `words` from every item's description (split at blank,
  // comma, tab and line end, each word once, mark 0) and empties filterText
  // and order; the lists of this program replace it by nothing.
  virtual void RebuildWordIndex();
  virtual std::int32_t Count() const { return static_cast<std::int32_t>(names.size()); }
  // Description n, "" when it has none; null outside the list.
  virtual const char* ItemDescription(std::int32_t n) const;
  // Item text at sorted position n; null if n is out of range.
  virtual const char* SortedItemText(std::int32_t n) const;
  // Chooses item n (what the choice does depends on the list); the plain
  // form is SetIndex.
  virtual std::int32_t Select(std::int32_t n, bool /*flag*/) { return SetIndex(n); }

  std::string filterText;
  std::vector<std::int32_t> marks;
  std::vector<std::string> words;
  std::vector<std::int32_t> order;
  // The player profile whose choices the list reads and stores; set by the
  // content loading. Without one, a choice only moves `current`.
  PlayerFile* profile = nullptr;
};
