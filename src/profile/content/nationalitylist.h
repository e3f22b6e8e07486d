#pragma once
// NationalityList: the driver nationalities the player chooses from, in the
// order of the nationality table; the choice is the profile's "Nationality".
#include <array>
#include <cstdint>

#include "profile/content/contentlist.h"

inline constexpr std::size_t kNationalityCount = 165;
extern const std::array<const char*, kNationalityCount> kNationalities;

// The position of the text in the nationality table, compared exactly (case
// counts); 0 ("Albanian") when it is not there.
std::int32_t NationalityIndex(const char* text);

class NationalityList final : public ContentList {
 public:
  void RebuildWordIndex() override {}
  // The table's texts in table order.
  void Build();
  // Makes n current when it is a valid position and stores its text as the
  // profile's "Nationality". Returns n.
  std::int32_t Select(std::int32_t n, bool flag) override;
};

extern NationalityList nationalityList;
