#pragma once
// NationalityList: the driver nationalities the player chooses from, in the
// order of the nationality table; the choice is the profile's "Nationality".
#include <array>
#include <cstdint>

#include "profile/content/contentlist.h"

inline constexpr std::size_t kNationalityCount = 165;
extern const std::array<const char*, kNationalityCount> kNationalities;

// Index of the text in the nationality table (case-sensitive match); unknown
// texts map to 0, which is "Albanian".
std::int32_t NationalityIndex(const char* text);

class NationalityList final : public ContentList {
 public:
  void RebuildWordIndex() override {}
  // The table's texts in table order.
  void Build();
  // For a valid n: selects it and copies its text into the profile's
  // "Nationality". Always returns n.
  std::int32_t Select(std::int32_t n, bool flag) override;
};

extern NationalityList nationalityList;
