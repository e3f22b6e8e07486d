#pragma once
// StringOption: a text setting, written between double quotes as it is.
//
// A value must read back unchanged, so Set refuses the texts an option line
// cannot carry: a "//" (it would start a comment), a line end or a zero byte,
// or more than kMaxLength characters. Double quotes are fine: the reader skips
// only the first quote and cuts at the last one.
#include <string_view>

#include "foundation/options/optionitem.h"

class StringOption : public OptionItem {
 public:
  static constexpr std::size_t kMaxLength = 16384;

  // Sets name, value and default, and the comment when one is given; always
  // registers the item.
  void Init(const char* itemName, const char* defaultText, const char* itemComment);

  // Sets the value; false (the value unchanged) when CanHold refuses the text.
  virtual bool Set(std::string_view text);
  // Whether the text can be kept in the file and read back unchanged.
  virtual bool CanHold(std::string_view text) const;

  // Stores the text (also an empty one; null counts as empty) when CanHold
  // takes it.
  bool Parse(const char* text) override;
  // A value that was stored without Set is cut at the first text that the
  // line cannot carry, so the file always stays one line per item.
  bool Write(FileStream& stream) override;
  void ResetToDefault() override;
  void StoreAsDefault() override;
  bool IsDefault() const override;

  String value;
  String defaultValue;
};
