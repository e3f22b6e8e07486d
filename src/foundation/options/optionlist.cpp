/*
 * Keeps track of the list that new items join, and loads, saves and resets its items as a group.
 * Read first indexes the whole stream by folded key, then hands each item its line in declaration
 * order. Writing and resetting are plain walks over the same items.
 */
#include "foundation/options/optionlist.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/files/filestream.h"
#include "foundation/options/optionline.h"

OptionList* currentOptionList = nullptr;

OptionList::~OptionList() {
  // Without this, items declared later would register with a destroyed list.
  if (currentOptionList == this) currentOptionList = nullptr;
}

void OptionList::SetCurrent(bool openFlag) {
  open = openFlag;
  currentOptionList = openFlag ? this : nullptr;
}

void OptionList::Read(FileStream& stream) {
  struct Content {
    std::string rest;
    bool hasRest = false;
    int end = -1;  // stream position after the line
  };
  const int start = stream.Tell();
  std::vector<Content> lines;
  // Folded key -> its content lines, in file order.
  std::unordered_map<std::string, std::vector<int>> linesByKey;
  OptionLine line;
  for (OptionLine::Kind kind; (kind = line.Read(stream)) != OptionLine::kEnd;) {
    if (kind == OptionLine::kIgnored) continue;
    const int index = static_cast<int>(lines.size());
    Content& content = lines.emplace_back();
    if (line.Rest() != nullptr) {
      // Copied because the next Read on the same line object overwrites the text this points into.
      content.rest = line.Rest();
      content.hasRest = true;
    }
    content.end = stream.Tell();
    if (line.HasKey()) linesByKey[FoldOptionKey(line.Key())].push_back(index);
  }

  // `next` is the first content line that no item took in order yet; a
  // search starts there, as a rescan of the stream would.
  int next = 0;
  for (OptionItem* item = First(); item != nullptr; item = Next()) {
    const auto found = linesByKey.find(FoldOptionKey(item->name.Text()));
    if (found == linesByKey.end()) continue;
    const std::vector<int>& indices = found->second;
    // Indices were added in file order, so they are sorted and a binary search finds the key's
    // first line at or after `next`.
    const auto at = std::lower_bound(indices.begin(), indices.end(), next);
    if (at == indices.end()) continue;
    const Content& content = lines[*at];
    item->TakeLineValue(content.hasRest ? content.rest.c_str() : nullptr);
    if (*at == next) ++next;
  }
  const int position = next == 0 ? start : lines[next - 1].end;
  if (position >= 0) stream.Seek(position);
}

bool OptionList::Write(FileStream& stream, const char* header, bool all) {
  if (header != nullptr && *header != '\0' && !stream.WriteText(header)) return false;
  for (OptionItem* item = First(); item != nullptr; item = Next()) {
    if (item->name.Length() == 0 || (!all && item->IsDefault())) continue;
    if (!item->Write(stream)) return false;
  }
  return !stream.Failed();
}

void OptionList::ResetAll() {
  for (OptionItem* item = First(); item != nullptr; item = Next()) item->ResetToDefault();
}

void OptionList::StoreAsDefaults() {
  for (OptionItem* item = First(); item != nullptr; item = Next()) item->StoreAsDefault();
}
