#pragma once
// RangedOption: the part that the numeric option kinds share: a value, its
// default and its range, with clamping on every Set. A kind supplies the
// conversion from a file's text and the text written for a value.
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

#include "foundation/options/optionitem.h"

template <typename T>
class RangedOption : public OptionItem {
 public:
  // Sets name, value and default (as given, not clamped), the range, and the
  // comment when one is given; registers the item when registerItem is set.
  void Init(const char* itemName, T defaultVal, T minVal, T maxVal, const char* itemComment, bool registerItem) {
    value = defaultVal;
    defaultValue = defaultVal;
    minValue = minVal;
    maxValue = maxVal;
    Declare(itemName, itemComment, registerItem);
  }

  // Stores v raised to minValue or lowered to maxValue and returns the value
  // stored. A NaN is refused: the value stays as it was.
  T Set(T v) {
    if constexpr (std::is_floating_point_v<T>) {
      if (std::isnan(v)) return value;
    }
    value = v < minValue ? minValue : (v > maxValue ? maxValue : v);
    return value;
  }

  // An empty text changes nothing; otherwise the kind's conversion, then Set,
  // with a trace line when the value had to be held to the range. False when
  // nothing was taken.
  bool Parse(const char* text) override {
    if (text == nullptr || *text == '\0') return false;
    const std::optional<T> v = FromText(text);
    if (!v) return false;
    if (Set(*v) != *v) TraceHeldToRange(text, ToText(minValue), ToText(maxValue), ToText(value));
    return true;
  }
  bool Write(FileStream& stream) override { return WriteValueLine(stream, ToText(value)); }
  void ResetToDefault() override { value = defaultValue; }
  void StoreAsDefault() override { defaultValue = value; }
  bool IsDefault() const override { return value == defaultValue; }

  T value{};
  T defaultValue{};
  T minValue{};
  T maxValue{};

 protected:
  // The number a non-empty text gives; nothing when the kind refuses it.
  virtual std::optional<T> FromText(const char* text) const = 0;
  virtual std::string ToText(T v) const = 0;
};
