/*
 * Keeps a text value next to its default and guards what reaches the option line. Parse goes
 * through Set, which asks the virtual CanHold, so a derived class can change the rule. Write cuts
 * the text again because value is public and Init fills it unchecked.
 */
#include "foundation/options/stringoption.h"

#include <algorithm>
#include <cstring>
#include <string>

void StringOption::Init(const char* itemName, const char* defaultText, const char* itemComment) {
  value.Set(defaultText != nullptr ? defaultText : "");
  defaultValue.Set(value.Text());
  Declare(itemName, itemComment, true);
}

bool StringOption::CanHold(std::string_view text) const {
  // The explicit length 3 makes the zero byte part of the searched set.
  return text.size() <= kMaxLength && text.find("//") == std::string_view::npos &&
         text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool StringOption::Set(std::string_view text) {
  if (!CanHold(text)) return false;
  value.Set(std::string(text).c_str());
  return true;
}

bool StringOption::Parse(const char* text) { return Set(text != nullptr ? text : ""); }

bool StringOption::Write(FileStream& stream) {
  std::string_view text = value.Text();
  // With neither found, both are npos and the whole text stays.
  text = text.substr(0, std::min(text.find("//"), text.find_first_of("\r\n")));
  return WriteValueLine(stream, text.substr(0, kMaxLength));
}

void StringOption::ResetToDefault() { value.Set(defaultValue.Text()); }

void StringOption::StoreAsDefault() { defaultValue.Set(value.Text()); }

bool StringOption::IsDefault() const { return std::strcmp(value.Text(), defaultValue.Text()) == 0; }
