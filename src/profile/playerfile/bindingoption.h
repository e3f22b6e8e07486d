#pragma once
// BindingOption: a control's binding as a line of the controller file,
// key="(kind, code)". Never written with a comment. Reading takes the two
// numbers; a number that is missing reads as 0 (the reader keeps what it
// read), and the line counts as read only when both were there.
#include "foundation/options/optionitem.h"
#include "profile/playerfile/controlbinding.h"

class BindingOption final : public OptionItem {
 public:
  // Sets the key and the declared default (the current binding too);
  // registers the item in the list under declaration.
  void Init(const char* key, ControlBinding declaredDefault);

  bool Write(FileStream& stream) override;
  bool Parse(const char* text) override;
  void ResetToDefault() override { value = defaultValue; }
  void StoreAsDefault() override { defaultValue = value; }
  bool IsDefault() const override { return value == defaultValue; }

  ControlBinding defaultValue;
  ControlBinding value;
};
