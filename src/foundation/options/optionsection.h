#pragma once
// OptionSection: a section header of an option file, the line
// "[ " + title + " ]" after an empty line. It holds no value: reading its line
// changes nothing, and it is written whether or not values differ.
#include "foundation/options/optionitem.h"

class OptionSection final : public OptionItem {
 public:
  // name = "[ " + title + " ]"; always registers the item.
  void Init(const char* title);

  bool Write(FileStream& stream) override;
  bool Parse(const char*) override { return true; }
  void ResetToDefault() override {}
  void StoreAsDefault() override {}
  bool IsDefault() const override { return false; }
};
