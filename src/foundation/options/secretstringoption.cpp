/*
 * Holds a password in one of two states: a readable value, or protected text in sealed_ beside an
 * empty value. Parse picks the state, and a successful Set or a reset ends the sealed one. Write
 * protects a readable value afresh but passes sealed text through unchanged.
 */
#include "foundation/options/secretstringoption.h"

#include <optional>
#include <string>

#include "foundation/base/trace.h"
#include "platform/secretprotect.h"

bool SecretStringOption::CanHold(std::string_view text) const {
  return text.size() <= kMaxLength && text.find('\0') == std::string_view::npos;
}

bool SecretStringOption::Set(std::string_view text) {
  // The base Set calls the virtual CanHold, so the wider rule above applies here; a refused text
  // leaves sealed_ as it was.
  if (!StringOption::Set(text)) return false;
  sealed_.clear();
  return true;
}

bool SecretStringOption::Parse(const char* text) {
  const std::string_view stored = text != nullptr ? text : "";
  if (!platform::IsProtectedSecret(stored)) {
    if (!Set(stored)) return false;
    readPlain = !stored.empty();
    return true;
  }
  const std::optional<std::string> plain = platform::UnprotectSecret(stored);
  if (!plain || !Set(*plain)) {
    TRACE(1, "The protected value of \"%s\" cannot be opened here; it counts as set but unknown until set again",
          name.Text());
    StringOption::Set("");
    sealed_ = stored;
    readPlain = false;
    return false;
  }
  readPlain = false;
  return true;
}

bool SecretStringOption::Write(FileStream& stream) {
  // This must come before the empty test: a sealed item's value is empty and would be saved as no
  // password.
  if (IsSealed()) return WriteValueLine(stream, sealed_);
  if (value.Length() == 0) return WriteValueLine(stream, "");
  const std::optional<std::string> stored = platform::ProtectSecret(value.Text());
  if (!stored) {
    TRACE(1, "The value of \"%s\" cannot be protected, so it is not written", name.Text());
    return false;
  }
  return WriteValueLine(stream, *stored);
}

void SecretStringOption::ResetToDefault() {
  StringOption::ResetToDefault();
  sealed_.clear();
}

bool SecretStringOption::IsDefault() const { return !IsSealed() && StringOption::IsDefault(); }
