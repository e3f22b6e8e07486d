#pragma once
// SecretStringOption: a password. Plain in memory; in the file only in the
// protected form of platform/secretprotect.h, which only this user on this
// machine can open. Never traced.
//
// On read, protected text is unsealed to the plain password; anything not in
// protected form (e.g. from an older file) is taken literally and gets
// protected on the next Write. An empty password is saved as empty.
//
// A protected text that cannot be opened here (another user or machine, a
// lost key file, damage) is a password that is set but unknown: the value is
// empty and IsSealed is true until a new value is set, and Write keeps the
// stored text as it was, so the password is neither lost nor taken for none.
#include <string>

#include "foundation/options/stringoption.h"

class SecretStringOption final : public StringOption {
 public:
  // Any text up to kMaxLength characters without a zero byte: the protected
  // form carries every character.
  bool CanHold(std::string_view text) const override;
  // A new value replaces a sealed one.
  bool Set(std::string_view text) override;
  // A protected text that cannot be opened seals the item (see above) and
  // gives false.
  bool Parse(const char* text) override;
  // False, writing nothing, when the value cannot be protected: the caller
  // must then not keep the file.
  bool Write(FileStream& stream) override;
  void ResetToDefault() override;
  // A sealed value never counts as the default, so it is always written back.
  bool IsDefault() const override;

  // The file holds a password that cannot be opened here.
  bool IsSealed() const { return !sealed_.empty(); }

  // The last value read was in the older plain form.
  bool readPlain = false;

 private:
  // The stored protected text of a sealed item; empty otherwise.
  std::string sealed_;
};
