#include "profile/content/matchfilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MatchFilterTest, FilterExpressionsDecideOnClassTexts) {
  struct Case {
    const char* classText;
    const char* filter;
    bool passes;
  };
  const Case cases[] = {
      {"GT1 GT2", "*", true},
      {"GT1 GT2", "GT3", false},
      {"GT1 GT2", "GT3 GT1", true},
      {"GT1 GT2", "AND: GT1 GT2", true},
      {"GT1 GT2", "AND: GT1 GT3", false},
      // An empty class text fails everything, the star included.
      {"", "*", false},
      {" , \t", "*", false},
      {nullptr, "*", false},
      // NOT words alone never pass.
      {"GT2", "NOT: GT1", false},
      {"GT1", "NOT: GT1", false},
      // "&" makes GT3 an AND word; GT1 stays an OR word.
      {"GT3", "GT1&GT3", true},
      {"GT4", "GT1&GT3", false},
      // "!" turns both following words into NOT words.
      {"GT2", "!GT1 GT2", false},
      {"GT3", "!GT1 GT2", false},
      // The flags' negations.
      {"GT1", "* !NO_AI", true},
      {"GT1 NO_AI", "* !NO_AI", false},
      {"GT1", "*!AI_ONLY", true},
      {"AI_ONLY GT1", "*!AI_ONLY", false},
      {"PaceCar", "*!PaceCar", false},
      // Case is ignored; the star must stand alone as a word.
      {"GT1", "gt1", true},
      {"GT1", "GT*", false},
      {"GT1", "**", false},
      {"*", "*", true},
      // Role words in any case; the role stays until changed.
      {"GT2 GT3", "and: GT2 GT3 or: GT9", true},
      {"GT2", "AND: GT2 GT3 OR: GT9", false},
      {"GT2", "AND: GT2 GT3 OR: GT2", true},
      {"GT1 GT2", "GT1 NOT: GT2", false},
      {"GT1", "GT1 NOT: GT2", true},
      // The last of several role characters wins; commas and tabs separate.
      {"GT1", "!&|GT1", true},
      {"GT1", "|&GT1,GT2", false},
      {"GT1 GT2", "|&GT1,GT2", true},
      {"GT1,GT2", "AND:\tGT1,GT2", true},
      // The mod's filter with pace cars allowed.
      {"PACECAR", "GTM|PACECAR", true},
      {"LMP", "GTM|PACECAR", false},
      {"GT1", "", false},
      {"GT1", nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchFilter(c.classText, c.filter), c.passes)
        << "class text \"" << (c.classText ? c.classText : "(null)") << "\", filter \""
        << (c.filter ? c.filter : "(null)") << "\"";
  }
}

TEST(MatchFilterTest, WordsBeyondTheLimitTakeNoPart) {
  std::string filter;
  for (int i = 0; i < kMaxFilterWords; ++i) filter.append("W").append(std::to_string(i)).append(" ");
  EXPECT_FALSE(MatchFilter("LATE", (filter + "LATE").c_str()));
  EXPECT_TRUE(MatchFilter("W4094", filter.c_str()));

  std::string classText;
  for (int i = 0; i < kMaxFilterWords; ++i) classText += "C ";
  EXPECT_FALSE(MatchFilter((classText + "LATE").c_str(), "LATE"));
}

TEST(MatchFilterTest, MarkingGivesEachWordItsRole) {
  const std::vector<std::string> words = {"GT1", "GT2", "GT3", "NO_AI", "LMP"};
  std::vector<std::int32_t> marks = {9};
  MarkFilterWords("gt1 AND: GT2 !NO_AI|LMP", marks, words);
  EXPECT_EQ(marks, (std::vector<std::int32_t>{kFilterOr, kFilterAnd, kFilterUnused, kFilterNot, kFilterOr}));
  MarkFilterWords(nullptr, marks, words);
  EXPECT_EQ(marks, std::vector<std::int32_t>(words.size(), kFilterUnused));
}

}  // namespace
