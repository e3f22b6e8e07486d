/*
 * Checks the C string helpers at their edges: null pointers, empty strings, lengths of zero or
 * less, and bytes outside ASCII. The searching and comparing tests run tables in which a null
 * argument is a case like the others. The copying and formatting tests use heap buffers of n + 1
 * bytes, because n counts characters without the terminator.
 */
#include "foundation/text/textutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(TextUtilTest, StrIStrFindsTheFirstPlaceWithoutRegardToCase) {
  struct Case {
    const char* haystack;
    const char* needle;
    int at;  // -1: not found
  };
  const Case cases[] = {
      {"MySEASONFile", "Season", 2},
      {"aaab", "aab", 1},  // the search restarts one after a partial match
      {"abcabd", "ABD", 3},
      {"Track.GDB", ".gdb", 5},
      {"short", "shorter", -1},
      {"abc", "", -1},
      {"", "a", -1},
      {nullptr, "a", -1},
      {"abc", nullptr, -1},
      {"\xC9T\xC9", "\xE9", -1},  // only ASCII letters fold
      {"x\xC9y", "\xC9Y", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.haystack ? c.haystack : "(null)") << " / " << (c.needle ? c.needle : "(null)"));
    const char* found = StrIStr(c.haystack, c.needle);
    // The position is compared as an offset, with -1 for null, so that hits and misses share one
    // column.
    EXPECT_EQ(found != nullptr ? static_cast<int>(found - c.haystack) : -1, c.at);
  }
  // Searching a writable text must give a writable pointer into that same text, not into a copy.
  char mutableText[] = "ab";
  char* found = StrIStr(mutableText, "B");
  ASSERT_EQ(found, mutableText + 1);
  *found = 'c';
  EXPECT_STREQ(mutableText, "ac");
}

TEST(TextUtilTest, CaseInsensitiveEqualityAndEnding) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
    bool endsWith;  // a ends with b
  };
  // Null counts as an empty string: it equals "", and "abc" ends with it. An ending longer than
  // the text, as ".rcd" is for "rcd", does not match.
  const Case cases[] = {
      {"Colour", "COLOUR", true, true},  {"Colour", "Colou", false, false}, {"Driver.RCD", ".rcd", false, true},
      {"rcd", ".rcd", false, false},      {"", "", true, true},             {nullptr, "", true, true},
      {"abc", nullptr, false, true},      {"\xC9", "\xE9", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)"));
    EXPECT_EQ(StrIEqual(c.a, c.b), c.equal);
    EXPECT_EQ(StrIEqual(c.b, c.a), c.equal);
    EXPECT_EQ(StrIEndsWith(c.a, c.b), c.endsWith);
  }
}

TEST(TextUtilTest, StrCopyNStaysInsideItsBuffer) {
  struct Case {
    const char* source;
    int n;
    const char* expected;
    int copied;
  };
  // With n of zero or less nothing is copied, but the terminator is still written, so the
  // destination needs at least one byte.
  const Case cases[] = {
      {"abcdef", 3, "abc", 3}, {"abc", 10, "abc", 3}, {"abc", 3, "abc", 3},
      {"abc", 0, "", 0},       {"abc", -4, "", 0},    {nullptr, 5, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.source ? c.source : "(null)") << " n " << c.n);
    // Exactly n + 1 bytes (at least 1) on the heap, so an overrun is caught.
    std::vector<char> destination(static_cast<std::size_t>(c.n > 0 ? c.n + 1 : 1), 'x');
    EXPECT_EQ(StrCopyN(destination.data(), c.source, c.n), c.copied);
    EXPECT_STREQ(destination.data(), c.expected);
  }
  EXPECT_EQ(StrCopyN(nullptr, "abc", 3), 0);
}

TEST(TextUtilTest, FormatBoundedCutsAndAlwaysTerminates) {
  // n = 9 into a 10-byte buffer with a 20-character result.
  std::vector<char> buffer(10, 'x');
  // The result is the full length before cutting, 12 + 1 + 7 = 20, so a value above n tells the
  // caller that text was lost.
  EXPECT_EQ(FormatBounded(buffer.data(), 9, "%s-%d", "twelve chars", 1234567), 20);
  EXPECT_STREQ(buffer.data(), "twelve ch");

  std::vector<char> roomy(32, 'x');
  EXPECT_EQ(FormatBounded(roomy.data(), 31, "%.2f", 1.5), 4);
  EXPECT_STREQ(roomy.data(), "1.50");
  // The byte at index n is cleared even though "1.50" ends at index 4, so the buffer must have n +
  // 1 bytes for short results too.
  EXPECT_EQ(roomy[31], '\0');

  std::vector<char> single(1, 'x');
  // With n = 0 there is room for the terminator alone, yet the length 3 is still reported; a
  // negative n or a null buffer gives -1.
  EXPECT_EQ(FormatBounded(single.data(), 0, "abc"), 3);
  EXPECT_EQ(single[0], '\0');
  EXPECT_EQ(FormatBounded(single.data(), -1, "abc"), -1);
  EXPECT_EQ(FormatBounded(nullptr, 5, "abc"), -1);
}

}  // namespace
