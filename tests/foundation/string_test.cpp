/*
 * Checks String, an owned text buffer that can also hold no text at all, which is distinct from
 * the empty text. Capacity counts characters without the terminating zero, and tests compare it
 * and the buffer address to see when a call reuses its memory and when it replaces it. Set,
 * Append, Insert and Alloc share these growth rules, and arguments may point into the string's own
 * buffer.
 */
#include "foundation/text/string.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(StringTest, NoTextReadsAsEmpty) {
  String none;
  EXPECT_STREQ(none.Text(), "");
  EXPECT_FALSE(none.HasText());
  // A capacity of -1 marks the missing buffer. Text reads as "" in both states, so only HasText
  // and Capacity tell them apart.
  EXPECT_EQ(none.Capacity(), -1);
  EXPECT_EQ(none.Length(), 0);
  String fromNull(nullptr);
  EXPECT_FALSE(fromNull.HasText());
  String empty("");
  EXPECT_TRUE(empty.HasText());
  EXPECT_EQ(empty.Capacity(), 0);
}

TEST(StringTest, SetReusesALargeEnoughBufferAndReplacesASmallOne) {
  String s("longer text");
  const char* buffer = s.Text();
  EXPECT_EQ(s.Set("short"), 0);
  EXPECT_STREQ(s.Text(), "short");
  EXPECT_EQ(s.Text(), buffer);
  // The capacity stays at the 11 characters of "longer text" although only 5 are in use.
  EXPECT_EQ(s.Capacity(), 11);
  EXPECT_EQ(s.Set("a text longer than before"), 0);
  EXPECT_STREQ(s.Text(), "a text longer than before");
  EXPECT_EQ(s.Capacity(), 25);  // exactly the new length

  // A null source is reported and leaves the old text in place.
  EXPECT_EQ(s.Set(nullptr), -1);
  EXPECT_STREQ(s.Text(), "a text longer than before");
  EXPECT_EQ(&s.Assign("x"), &s);
  EXPECT_STREQ(s.Text(), "x");
}

TEST(StringTest, SetAndAppendTakeTextsFromTheirOwnBuffer) {
  String s("abcdef");
  // Source and destination overlap here, so the copy has to cope with moving text down within one
  // buffer.
  s.Set(s.Text() + 2);
  EXPECT_STREQ(s.Text(), "cdef");
  // The 8 characters exceed the capacity of 6, so the old buffer may be freed only after its text
  // has been copied.
  s.Append(s.Text());  // grows while the source is the old buffer
  EXPECT_STREQ(s.Text(), "cdefcdef");
  s.Alloc(40);
  // The first copied byte lands on the zero that ends the source, so the length must be taken
  // before the copy starts.
  s.Append(s.Text() + 4);  // room enough: appends in place
  EXPECT_STREQ(s.Text(), "cdefcdefcdef");
  // Opening the gap at 2 moves part of the source itself, and the inserted text must still be the
  // old 12 characters.
  EXPECT_EQ(s.Insert(2, s.Text(), 0), 0);
  EXPECT_STREQ(s.Text(), "cdcdefcdefcdefefcdefcdef");
}

TEST(StringTest, AppendGrowsToExactlyTheCombinedLength) {
  String s;
  s.Append(nullptr);
  EXPECT_FALSE(s.HasText());
  s.Append("abc");  // no text: as Set
  EXPECT_STREQ(s.Text(), "abc");
  EXPECT_EQ(s.Capacity(), 3);
  s.Append("");
  EXPECT_EQ(s.Capacity(), 3);
  s.Append("de");
  EXPECT_STREQ(s.Text(), "abcde");
  EXPECT_EQ(s.Capacity(), 5);
  s.Set("a");
  // Set("a") kept the capacity of 5, and the 4 characters now needed fit into it.
  s.Append("bcd");  // fits the old buffer
  EXPECT_STREQ(s.Text(), "abcd");
  EXPECT_EQ(s.Capacity(), 5);
}

TEST(StringTest, AllocReservesRoom) {
  String s;
  s.Alloc(16);
  EXPECT_TRUE(s.HasText());
  EXPECT_STREQ(s.Text(), "");
  EXPECT_EQ(s.Capacity(), 16);
  const char* buffer = s.Text();
  // All 16 characters fit without a new buffer, since the terminator is not counted in the
  // capacity.
  s.Append("0123456789abcdef");
  EXPECT_EQ(s.Text(), buffer);
  s.Alloc(4);  // never shrinks, keeps the text
  EXPECT_EQ(s.Capacity(), 16);
  s.Alloc(20);
  EXPECT_STREQ(s.Text(), "0123456789abcdef");
  EXPECT_EQ(s.Capacity(), 20);
  String negative;
  // A negative request counts as 0 and still creates a buffer.
  negative.Alloc(-5);
  EXPECT_EQ(negative.Capacity(), 0);
}

TEST(StringTest, Insert) {
  struct Case {
    const char* initial;  // null: no text
    int index;
    const char* text;
    int grow;
    int result;
    const char* expected;
    int capacity;
  };
  // An index from 0 to the length is valid, so 5 appends to "hello" and 6 is refused. When the
  // buffer must grow, it grows by the larger of the text's length and the grow argument: "--" with
  // grow 1 gives 5 + 2 = 7.
  const Case cases[] = {
      {nullptr, 0, "abc", 0, 0, "abc", 3},
      {nullptr, 0, "abc", 10, 0, "abc", 10},
      {nullptr, 1, "abc", 0, -1, "", -1},
      {"hello", 0, ">", 0, 0, ">hello", 6},
      {"hello", 5, "!!", 8, 0, "hello!!", 13},  // grows by max(2, 8)
      {"hello", 2, "--", 1, 0, "he--llo", 7},
      {"hello", 6, "x", 0, -1, "hello", 5},
      {"hello", -1, "x", 0, -1, "hello", 5},
      {"hello", 1, nullptr, 0, -1, "hello", 5},
      {"hello", 3, "", 0, 0, "hello", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.initial ? c.initial : "(none)") << " at " << c.index);
    String s(c.initial);
    EXPECT_EQ(s.Insert(c.index, c.text, c.grow), c.result);
    EXPECT_STREQ(s.Text(), c.expected);
    EXPECT_EQ(s.Capacity(), c.capacity);
  }
}

TEST(StringTest, Erase) {
  struct Case {
    const char* initial;
    int from;
    int to;
    int result;
    const char* expected;
  };
  // The range leaves out its end: 1 to 3 removes "bc" from "abcdef". The end may equal the length,
  // and without text only the range 0 to 0 is accepted.
  const Case cases[] = {
      {"abcdef", 1, 3, 0, "adef"},  {"abcdef", 0, 6, 0, ""},       {"abcdef", 4, 4, 0, "abcdef"},
      {"abcdef", 5, 6, 0, "abcde"}, {"abcdef", -1, 2, -1, "abcdef"}, {"abcdef", 2, 7, -1, "abcdef"},
      {"abcdef", 4, 2, -1, "abcdef"},  // a reversed range changes nothing
      {nullptr, 0, 0, 0, ""},       {nullptr, 0, 1, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.initial ? c.initial : "(none)") << " " << c.from << ".." << c.to);
    String s(c.initial);
    EXPECT_EQ(s.Erase(c.from, c.to), c.result);
    EXPECT_STREQ(s.Text(), c.expected);
  }
}

TEST(StringTest, LessThanComparesUnsignedBytesWithNoTextAsEmpty) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  // As unsigned bytes 'z' is 0x7A and comes before 0xE9; as signed ones 0xE9 would be negative and
  // come first. No text and "" are equal, so neither is less.
  const Case cases[] = {
      {"A", "B", true},      {"B", "A", false},      {"Zeta", "alpha", true}, {"abc", "abcd", true},
      {"abc", "abc", false}, {"z", "\xE9", true},    {nullptr, "a", true},    {nullptr, "", false},
      {"", nullptr, false},  {"a", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.a ? c.a : "(none)") << " < " << (c.b ? c.b : "(none)"));
    EXPECT_EQ(String::LessThan(String(c.a), String(c.b)), c.less);
    EXPECT_EQ(String(c.a) < String(c.b), c.less);
  }
}

TEST(StringTest, CopiesAreDeepAndMovesHandOverTheBuffer) {
  String original("value");
  String copy(original);
  copy.Append("!");
  EXPECT_STREQ(original.Text(), "value");
  EXPECT_STREQ(copy.Text(), "value!");
  String none;
  copy = none;
  EXPECT_FALSE(copy.HasText());
  copy = original;
  EXPECT_STREQ(copy.Text(), "value");
  String& same = copy;
  // Assigning a string to itself must not release the buffer it is about to copy from.
  copy = same;
  EXPECT_STREQ(copy.Text(), "value");

  const char* buffer = original.Text();
  String moved(std::move(original));
  // The same address shows that the buffer was handed over and not copied; the source is left
  // without text, not with an empty one.
  EXPECT_EQ(moved.Text(), buffer);
  EXPECT_FALSE(original.HasText());
  copy = std::move(moved);
  EXPECT_EQ(copy.Text(), buffer);
}

}  // namespace
