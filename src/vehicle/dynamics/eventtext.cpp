#include "vehicle/dynamics/eventtext.h"

#include <algorithm>
#include <cstring>

bool EventText::Append(const char* text) {
  if (!text_ || text == nullptr) return false;
  const std::size_t length = std::strlen(text);
  if (text_->size() + length > kMaxLength) return false;
  // Grown in steps of at least kMinGrowth, room kept for the terminator.
  if (text_->size() + length >= text_->capacity())
    text_->reserve(text_->capacity() + std::max(length, kMinGrowth));
  text_->append(text, length);
  return true;
}

const std::string& EventText::Text() const {
  static const std::string kNone;
  return text_ ? *text_ : kNone;
}
