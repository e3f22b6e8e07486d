/*
 * Covers the fixed table of 165 nationalities, the look-up of an index by name, and a list whose
 * choice is written to a player profile once one is attached. The look-ups differ in case:
 * NationalityIndex needs the exact spelling, SelectChoiceByName does not.
 */
#include "profile/content/nationalitylist.h"

#include <gtest/gtest.h>

#include <string>

#include "profile/playerfile/playerfile.h"

namespace {

TEST(NationalityListTest, TableAndIndex) {
  struct Case {
    const char* text;
    std::int32_t index;
  };
  // An unknown or null text gives 0, the same index as Albanian, so 0 does not show that a name
  // was found.
  const Case cases[] = {{"Albanian", 0}, {"German", 48}, {"german", 0}, {"Zimbabwean", 164},
                        {"Papua New Guinean", 111}, {"Martian", 0}, {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(NationalityIndex(c.text), c.index) << (c.text ? c.text : "null");
  EXPECT_STREQ(kNationalities[48], "German");
}

TEST(NationalityListTest, BuildAndSelectStoreTheProfilesNationality) {
  NationalityList list;
  PlayerFile profile;
  list.Build();
  ASSERT_EQ(list.Count(), 165);
  EXPECT_EQ(list.order.size(), 165u);
  EXPECT_EQ(list.order[164], 164);
  EXPECT_STREQ(list.SortedItemText(48), "German");

  list.Select(48, false);  // without a profile only the choice moves
  EXPECT_EQ(list.current, 48);
  list.profile = &profile;
  list.Select(3, false);
  EXPECT_EQ(list.current, 3);
  EXPECT_STREQ(profile.nationality.value.Text(), "American");
  // 165 is one past the last index; both calls leave choice and profile alone.
  list.Select(165, false);
  list.Select(-1, false);
  EXPECT_EQ(list.current, 3);
  EXPECT_STREQ(profile.nationality.value.Text(), "American");

  list.SelectChoiceByName("german");  // the menus' look-up ignores case
  EXPECT_EQ(list.current, 48);
  // Unlike an index out of range, an unknown name does move the choice, to entry 0.
  list.SelectChoiceByName("Martian");
  EXPECT_EQ(list.current, 0);
}

}  // namespace
