/*
 * Holds key and translation pairs in a vector and answers lookups by binary search. Load empties
 * the table, passes each line through ParseLine and Add, then sorts once; Find depends on that
 * order, so an entry added after Load may be missed until the vector is sorted again. Translate
 * writes through Lookup into the table's single buffer, so each answer overwrites the one before.
 */
#include "foundation/text/texttable.h"

#include <algorithm>
#include <cstring>

#include "foundation/files/filestream.h"
#include "foundation/base/trace.h"

TextTable textTable;

namespace {

// The translation's opening quote lies at most this far after the "=", and
// the translation ends at most this far after it.
constexpr std::size_t kTextReach = 256;

// Copies text into destination, cut to size - 1 characters, and terminates it.
void CopyCut(std::string_view text, char* destination, std::size_t size) {
  if (destination == nullptr || size == 0) return;
  const std::size_t n = std::min(text.size(), size - 1);
  std::memmove(destination, text.data(), n);  // the key may be the previous answer
  destination[n] = '\0';
}

}  // namespace

void TextTable::Clear() {
  // Swapping with an empty vector gives up the storage, which clear() would keep. locale_ is not
  // touched, so it outlives a Load that opens nothing.
  std::vector<TextEntry>().swap(entries_);
  buffer_[0] = '\0';
}

int TextTable::Add(const char* key, const char* text) {
  if (key == nullptr || text == nullptr || *key == '\0' || *text == '\0') return -1;
  // Such an entry would change nothing, since a failed lookup already answers with the key.
  if (std::strcmp(key, text) == 0) return -1;
  if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.capacity() + kGrowStep);
  entries_.push_back(TextEntry{key, text});
  return 0;
}

int TextTable::ParseLine(const char* line, std::string& key, std::string& text) {
  key.clear();
  text.clear();
  if (line == nullptr) return -1;
  std::string_view rest(line);
  // The search ignores quotes, so "//" inside a translation cuts it there as well.
  if (const std::size_t comment = rest.find("//"); comment != std::string_view::npos)
    rest = rest.substr(0, comment);
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.remove_suffix(1);
  if (rest.empty()) return -1;

  const std::size_t equals = rest.find('=');
  if (equals == std::string_view::npos) return 0;

  const std::size_t keyQuote = rest.substr(0, equals).find('"');
  if (keyQuote != std::string_view::npos) {
    const std::size_t begin = keyQuote + 1;
    // The key ends at the "=" when its closing quote is missing or lies beyond it.
    const std::size_t end = std::min(rest.find('"', begin), equals);
    key.assign(rest.substr(begin, end - begin));
  }

  const std::string_view after = rest.substr(equals + 1, kTextReach);
  const std::size_t textQuote = after.find('"');
  if (textQuote != std::string_view::npos) {
    // after[i] lies i + 1 characters past the "=": the text stops before after[255].
    const std::size_t limit = kTextReach - 1;
    const std::size_t begin = textQuote + 1;
    // A quote at offset 254 or 255 leaves no room and gives an empty text; the test keeps the
    // unsigned limit - begin from wrapping.
    const std::string_view translation = after.substr(begin, limit > begin ? limit - begin : 0);
    text.assign(translation.substr(0, translation.find('"')));
  }
  return 0;
}

int TextTable::ReadEntries(FileStream& file) {
  int added = 0;
  char line[kLineLength + 1];
  std::string key, text;
  while (file.ReadLine(line, sizeof line) != nullptr) {
    // A line without "=" also parses as 0, but with an empty key, which Add turns away, so it is
    // not counted.
    if (ParseLine(line, key, text) == 0 && Add(key.c_str(), text.c_str()) == 0) ++added;
  }
  return added;
}

int TextTable::Load(const char* folder, const char* name) {
  Clear();
  const std::string base = folder != nullptr ? folder : "";
  FileStream file;
  // Folder and name are joined as they stand, so folder must bring its own trailing separator.
  bool open = name != nullptr && *name != '\0' && file.OpenRead(base + name, 0);
  if (!open) open = file.OpenRead(base + kDefaultFile, 0);
  if (!open) {
    TRACE(2, "No dictionary \"%s%s\"", base.c_str(), name != nullptr && *name != '\0' ? name : kDefaultFile);
    return -1;
  }
  const int added = ReadEntries(file);
  file.Close();
  // Must come before the Find below. Duplicate keys all stay, and std::sort leaves their order
  // open, so any of them may be the one found.
  std::sort(entries_.begin(), entries_.end(),
            [](const TextEntry& a, const TextEntry& b) { return a.key < b.key; });

  // Character classes stay ASCII: the locale is only remembered.
  const TextEntry* locale = Find(kLocaleKey);
  // Copied, because a pointer into entries_ would not survive a later Add or Load.
  locale_ = locale != nullptr ? locale->text : std::string();
  if (!locale_.empty())
    TRACE(2, "Dictionary locale \"%s\" noted; character classes stay ASCII", locale_.c_str());
  return added;
}

const TextTable::TextEntry* TextTable::Find(std::string_view key) const {
  // The search range is [low, high), excluding high. Among "A", "C", "E", looking for "E" tries
  // index 1, sets low to 2 and finds it there.
  std::size_t low = 0, high = entries_.size();
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    const int order = key.compare(entries_[mid].key);
    if (order == 0) return &entries_[mid];
    if (order < 0)
      high = mid;
    else
      low = mid + 1;
  }
  return nullptr;
}

int TextTable::Lookup(const char* key, char* destination, std::size_t size) const {
  // A null key becomes "", which matches nothing because Add refuses empty keys.
  const std::string_view wanted = key != nullptr ? key : "";
  const TextEntry* entry = Find(wanted);
  CopyCut(entry != nullptr ? std::string_view(entry->text) : wanted, destination, size);
  return entry != nullptr ? 0 : -1;
}

const char* TextTable::Translate(const char* key) {
  // The result can be ignored: on a miss the buffer already holds the key.
  Lookup(key, buffer_.data(), buffer_.size());
  return buffer_.data();
}
