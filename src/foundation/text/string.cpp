/*
 * Implements an owning character buffer whose length is not stored: Length() walks to the zero on
 * each call, so every change must leave a terminator behind. capacity_ leaves that zero out, which
 * is why allocations add 1. Copy and move go through Swap, handing the old buffer to a temporary
 * whose destructor frees it.
 */
#include "foundation/text/string.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace {

// Length of text, or -1 when it is longer than String::kMaxLength.
std::int32_t CheckedLength(const char* text) {
  const std::size_t length = std::strlen(text);
  return length <= static_cast<std::size_t>(String::kMaxLength) ? static_cast<std::int32_t>(length) : -1;
}

// True when text points into the buffer [begin, begin + size).
bool PointsInto(const char* text, const char* begin, std::int32_t size) {
  if (begin == nullptr) return false;
  // std::less_equal orders unrelated pointers too, which the built-in <= does not promise.
  const std::less_equal<const char*> lessEqual;
  return lessEqual(begin, text) && !lessEqual(begin + size, text);
}

}  // namespace

String::String(const char* text) { Set(text); }

String::String(const String& other) {
  // The new buffer fits the text exactly; spare capacity of other is not taken over.
  if (other.text_ != nullptr) Set(other.text_);
}

String::String(String&& other) noexcept { Swap(other); }

String& String::operator=(const String& other) {
  if (this != &other) {
    // The copy is finished before this string changes, so a failed allocation leaves the old text
    // in place.
    String copy(other);
    Swap(copy);
  }
  return *this;
}

String& String::operator=(String&& other) noexcept {
  if (this != &other) {
    // Moving through taken leaves other without text and frees this string's old buffer here,
    // instead of parking it in other.
    String taken(std::move(other));
    Swap(taken);
  }
  return *this;
}

String::~String() { delete[] text_; }

void String::Swap(String& other) noexcept {
  std::swap(text_, other.text_);
  std::swap(capacity_, other.capacity_);
}

std::int32_t String::Length() const {
  return text_ != nullptr ? static_cast<std::int32_t>(std::strlen(text_)) : 0;
}

void String::Reallocate(std::int32_t capacity, std::int32_t keep) {
  char* buffer = new char[static_cast<std::size_t>(capacity) + 1];
  // keep must exceed neither the old length nor capacity. With keep at 0 the old text_ may be null
  // and is not read.
  if (keep > 0) std::memcpy(buffer, text_, static_cast<std::size_t>(keep));
  buffer[keep] = '\0';
  delete[] text_;
  text_ = buffer;
  capacity_ = capacity;
}

void String::Alloc(std::int32_t n) {
  n = std::clamp(n, 0, kMaxLength);
  // Even Alloc(0) gives a string without text a buffer, so HasText() turns true while Text() still
  // reads "".
  if (text_ == nullptr || n > capacity_) Reallocate(n, Length());
}

int String::Set(const char* text) {
  if (text == nullptr) return -1;
  const std::int32_t length = CheckedLength(text);
  if (length < 0) return -1;
  if (text_ != nullptr && capacity_ >= length) {
    // memmove: the text may be a part of this very buffer.
    std::memmove(text_, text, static_cast<std::size_t>(length) + 1);
    return 0;
  }
  // Allocated before the old buffer is deleted, so a throwing new leaves the string intact.
  char* buffer = new char[static_cast<std::size_t>(length) + 1];
  std::memcpy(buffer, text, static_cast<std::size_t>(length) + 1);
  delete[] text_;
  text_ = buffer;
  capacity_ = length;
  return 0;
}

String& String::Assign(const char* text) {
  Set(text);
  return *this;
}

void String::Append(const char* text) {
  if (text == nullptr) return;
  if (text_ == nullptr) {
    Set(text);
    return;
  }
  const std::int32_t added = CheckedLength(text);
  const std::int32_t length = Length();
  // Tested by subtraction because length + added could overflow 32 bits.
  if (added < 0 || added > kMaxLength - length) return;
  const std::int32_t combined = length + added;
  // A text taken from this very buffer is saved before the buffer changes.
  std::string saved;
  if (PointsInto(text, text_, capacity_ + 1)) {
    saved.assign(text, static_cast<std::size_t>(added));
    text = saved.c_str();
  }
  if (combined > capacity_) Reallocate(combined, length);
  std::memcpy(text_ + length, text, static_cast<std::size_t>(added));
  text_[combined] = '\0';
}

int String::Insert(std::int32_t index, const char* text, std::int32_t grow) {
  const std::int32_t length = Length();
  if (text == nullptr || index < 0 || index > length) return -1;
  const std::int32_t added = CheckedLength(text);
  if (added < 0 || added > kMaxLength - length) return -1;
  // Taking the larger of the two means the new capacity holds the text even when grow is 0 or
  // negative. With length and capacity 4, added 2 and grow 16, the capacity becomes 20.
  const std::int32_t step = std::max(added, grow);
  std::string saved;
  if (PointsInto(text, text_, capacity_ + 1)) {
    saved.assign(text, static_cast<std::size_t>(added));
    text = saved.c_str();
  }
  if (text_ == nullptr) {
    // Without text the length is 0, so index can only be 0 here; Reallocate supplies the zero that
    // the memmove below shifts.
    Reallocate(step, 0);
  } else if (length + added > capacity_) {
    Reallocate(capacity_ <= kMaxLength - step ? capacity_ + step : kMaxLength, length);
  }
  // The tail moves with its zero before the gap is filled: "XY" inserted at 1 in "abcd" shifts
  // "bcd" to position 3 and gives "aXYbcd".
  std::memmove(text_ + index + added, text_ + index, static_cast<std::size_t>(length - index) + 1);
  std::memcpy(text_ + index, text, static_cast<std::size_t>(added));
  return 0;
}

int String::Erase(std::int32_t from, std::int32_t to) {
  const std::int32_t length = Length();
  if (from < 0 || to < from || to > length) return -1;
  if (text_ == nullptr) return 0;
  // The tail brings its zero along, which shortens the text: Erase(1, 3) on "abcd" moves "d" to
  // position 1 and leaves "ad". The capacity stays.
  std::memmove(text_ + from, text_ + to, static_cast<std::size_t>(length - to) + 1);
  return 0;
}

bool String::LessThan(const String& a, const String& b) { return std::strcmp(a.Text(), b.Text()) < 0; }
