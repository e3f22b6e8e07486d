#pragma once
// The localisation table: texts shown to the player, looked up by their key.
// Until a dictionary is loaded every key translates to itself.
//
// Dictionary file (default "GAME.DIC", plain or gzip-compressed): lines of
// "key" = "translation"; "//" starts a comment anywhere, lines without "=" are
// skipped, a line is read with at most 255 characters (longer ones come in
// pieces). The reserved key "__OSC_LOCALE_STRING" names the locale the
// dictionary was written for; it is remembered and traced, but the program's
// case folding and character classes stay ASCII whatever it asks for.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FileStream;

class TextTable {
 public:
  static constexpr const char* kDefaultFile = "GAME.DIC";
  static constexpr const char* kLocaleKey = "__OSC_LOCALE_STRING";
  // Size of the answer buffer; longer answers are cut to kBufferSize - 1.
  static constexpr std::int32_t kBufferSize = 512;
  // The entry array grows by this many entries whenever it is full.
  static constexpr std::int32_t kGrowStep = 128;
  // Characters a dictionary line is read with.
  static constexpr int kLineLength = 255;

  struct TextEntry {
    std::string key;
    std::string text;
  };

  constexpr TextTable() = default;
  TextTable(const TextTable&) = delete;
  TextTable& operator=(const TextTable&) = delete;

  // Removes every entry and frees the array; the buffer becomes empty.
  void Clear();
  // Clears the table, then reads folder + name ("GAME.DIC" in the folder when
  // name is null or empty, or when folder + name cannot be opened; a null
  // folder counts as ""). Returns the number of entries added, -1 when no
  // dictionary could be opened (the table stays empty).
  int Load(const char* folder, const char* name);
  // Adds an entry at the end, unsorted (Load sorts once when it finishes).
  // Returns -1 and adds nothing for a null/empty key or text, or a text equal
  // to its key.
  int Add(const char* key, const char* text);
  // Splits one dictionary line into key and translation (both possibly empty).
  // Returns -1 if the line is null or has nothing left after stripping the
  // comment and line end; otherwise 0.
  static int ParseLine(const char* line, std::string& key, std::string& text);
  // Binary search of the sorted entries (bytes compared as unsigned, case
  // counts). Found: destination gets the translation and 0 is returned; not
  // found: destination gets the key itself and -1 is returned. The text is cut
  // to fit destination's size (its last byte is kept for the zero).
  int Lookup(const char* key, char* destination, std::size_t size) const;
  // The translation of key, or key itself (cut to 511 characters); "" for a
  // null key. The answer lives in this table's buffer and stays valid until
  // its next translation.
  const char* Translate(const char* key);

  std::int32_t Capacity() const { return static_cast<std::int32_t>(entries_.capacity()); }
  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  const TextEntry& EntryAt(std::int32_t index) const { return entries_[static_cast<std::size_t>(index)]; }
  // The locale named by the last dictionary loaded ("" for none).
  const std::string& Locale() const { return locale_; }

 private:
  // Reads every line of the open dictionary; the number of entries added.
  int ReadEntries(FileStream& file);
  const TextEntry* Find(std::string_view key) const;

  std::vector<TextEntry> entries_;
  std::array<char, kBufferSize> buffer_{};
  std::string locale_;
};

extern TextTable textTable;
