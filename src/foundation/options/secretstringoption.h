#pragma once
// SecretStringOption: a password. Plain in memory; in the file only in the
// protected form of platform/secretprotect.h, which only this user on this
// machine can open. Never traced.
//
// Reading takes a protected text back to the plain value, and takes a text
// that is not in protected form (an older file) as the plain value itself;
// the next Write protects it. An empty value is written empty.
#include "foundation/options/stringoption.h"

class SecretStringOption final : public StringOption {
 public:
  // Any text up to kMaxLength characters without a zero byte: the protected
  // form carries every character.
  bool CanHold(std::string_view text) const override;
  // A protected text that cannot be opened (damaged, or sealed by another
  // user or machine) leaves the value unchanged and gives false.
  bool Parse(const char* text) override;
  // False, writing nothing, when the value cannot be protected: the caller
  // must then not keep the file.
  bool Write(FileStream& stream) override;

  // The last value read was in the older plain form.
  bool readPlain = false;
};
