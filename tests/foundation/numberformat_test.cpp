/*
 * Checks the number texts for display and the float comparison made for qsort. Each formatter
 * returns a pointer into a buffer of its own, which its next call overwrites, so a caller that
 * needs the text longer has to copy it.
 */
#include "foundation/text/numberformat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(NumberFormatTest, FormatThousands) {
  struct Case {
    std::int32_t n;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0"},           {999, "999"},          {1000, "1,000"},
      {1234, "1,234"},    {1000000, "1,000,000"}, {1001001, "1,001,001"},
      {-5000, "-5000"},   {-1, "-1"},            {INT_MAX, "2,147,483,647"},
      {INT_MIN, "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_STREQ(FormatThousands(c.n), c.expected) << c.n;
}

TEST(NumberFormatTest, FormatOneDecimal) {
  struct Case {
    double value;
    bool group;
    const char* expected;
  };
  // Rounding comes before grouping and before the sign: 999.96 becomes 1000.0 and then "1,000",
  // and -0.04 rounds to zero and loses its minus. A decimal of 0 is dropped. Negative values are
  // grouped here, unlike in FormatThousands.
  const Case cases[] = {
      {2345.6, true, "2,345.6"},  {2345.6, false, "2345.6"}, {12.0, true, "12"},
      {-0.5, true, "-0.5"},       {0.04, true, "0"},         {-0.04, true, "0"},
      {999.96, true, "1,000"},    {-2345.6, true, "-2,345.6"}, {-5000.0, true, "-5,000"},
      {1e12, true, "1,000,000,000,000"},
  };
  for (const Case& c : cases) EXPECT_STREQ(FormatOneDecimal(c.value, c.group), c.expected) << c.value;
}

TEST(NumberFormatTest, ResultsLiveUntilTheNextCallOfTheSameFunction) {
  const char* thousands = FormatThousands(1234);
  const char* decimal = FormatOneDecimal(1.5, false);
  EXPECT_STREQ(thousands, "1,234");  // the other function has its own buffer
  EXPECT_STREQ(decimal, "1.5");
  EXPECT_EQ(FormatThousands(5), thousands);  // one buffer per function
  EXPECT_STREQ(thousands, "5");
}

TEST(NumberFormatTest, HugeValuesAreCutNotOverrun) {
  // The full number has 39 digits and would start with "300,"; a cut text starts with "3," and no
  // longer tells the value.
  const std::string text = FormatOneDecimal(3.0e38, true);
  EXPECT_LE(text.size(), 39u);
  EXPECT_EQ(text.substr(0, 2), "3,") << text;
}

TEST(NumberFormatTest, CompareFloatsAscendingSortsWithQsort) {
  std::vector<float> values = {3.0f, -1.0f, 2.5f, 2.5f, 0.0f};
  // A difference cast to int would call 2.5 and 3.0 equal, so the sign has to come from
  // comparisons.
  std::qsort(values.data(), values.size(), sizeof(float), &CompareFloatsAscending);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  const float a = 1.0f, b = 2.0f;
  EXPECT_EQ(CompareFloatsAscending(&a, &b), -1);
  EXPECT_EQ(CompareFloatsAscending(&b, &a), 1);
  EXPECT_EQ(CompareFloatsAscending(&a, &a), 0);
}

}  // namespace
