#pragma once
// String: the program's own growable text, kept for every name, path and value
// an object holds.
//
// A string either has no text (a null buffer, Capacity() -1) or owns a
// zero-terminated buffer of Capacity() + 1 bytes. A string without text reads
// as "" everywhere. Buffers never shrink, so Capacity() is the longest text
// ever stored. Texts beyond kMaxLength characters are rejected.
// Copies are deep; a copy of a string without text has no text either.
#include <cstdint>

class String {
 public:
  static constexpr std::int32_t kMaxLength = INT32_MAX - 1;

  String() = default;
  // A string set to text (no text for a null argument).
  explicit String(const char* text);
  String(const String& other);
  String(String&& other) noexcept;
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  ~String();

  // Reserves room for n characters: a string without text gets an empty
  // buffer of n + 1 bytes; a string with a smaller buffer grows it, keeping its
  // text. A negative n counts as 0.
  void Alloc(std::int32_t n);
  // Copies text in; -1 for a null argument (the string stays unchanged), else
  // 0. Keeps the buffer if the text fits, else allocates one sized exactly
  // for it.
  int Set(const char* text);
  // As Set; returns the string.
  String& Assign(const char* text);
  // Appends text (nothing for a null argument). A buffer that is too small is
  // replaced by one of exactly the combined length.
  void Append(const char* text);
  // Inserts text before position index; -1 (unchanged) when index < 0, index >
  // Length() or text is null, else 0. When the text does not fit, the buffer
  // gains max(strlen(text), grow) characters.
  int Insert(std::int32_t index, const char* text, std::int32_t grow);
  // Removes the characters from..to-1; -1 (unchanged) unless 0 <= from <= to <=
  // Length(), else 0.
  int Erase(std::int32_t from, std::int32_t to);

  // The text, "" when there is none; valid until the string changes.
  const char* Text() const { return text_ != nullptr ? text_ : ""; }
  bool HasText() const { return text_ != nullptr; }
  std::int32_t Length() const;
  std::int32_t Capacity() const { return capacity_; }

  // Unsigned byte-wise "a < b", treating a missing text as ""; named lists
  // sort with it.
  static bool LessThan(const String& a, const String& b);
  friend bool operator<(const String& a, const String& b) { return LessThan(a, b); }

 private:
  // Replaces the buffer with one of capacity + 1 bytes holding the first
  // keep characters of the old text.
  void Reallocate(std::int32_t capacity, std::int32_t keep);
  void Swap(String& other) noexcept;

  char* text_ = nullptr;
  std::int32_t capacity_ = -1;
};
