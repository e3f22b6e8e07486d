/*
 * Checks how file names are made storable and turned back. A forbidden byte becomes "+~" and two
 * hexadecimal digits, and a device name has its first letter written that way. Escaping leaves
 * existing sequences alone, so doing it twice changes nothing, and unescaping makes a single pass.
 * Most functions are tested both on strings and on bounded buffers, which have to agree while the
 * text fits. JoinFileNameInside builds on these rules and refuses names that lead out of the base
 * folder.
 */
#include "foundation/files/filenames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileNamesTest, EscapeFormat) {
  struct Case {
    const char* name;
    const char* escaped;
  };
  // The digits are the byte value in small letters: "*" is 0x2a and gives "+~2a". In "con.txt"
  // only the "c", 0x63, is replaced, which is enough to stop it from being a device name. The case
  // of the letter is kept, so "CON" gives 43. A plus sign alone is left as it is.
  const Case cases[] = {
      {"", ""},
      {"con.txt", "+~63on.txt"},
      {"CON", "+~43ON"},
      {"nul", "+~6eul"},
      {"Clock$.dat", "+~43lock$.dat"},
      {"lpt9:x", "+~6cpt9:x"},
      {"COM10", "COM10"},  // the cut copy "COM10" is not a device name
      {"console", "console"},
      {"a*b", "a+~2ab"},
      {"x+~41", "x+~41"},  // already escaped: not escaped twice
      {"a+b", "a+b"},
      {"+~4", "+~4"},
      {"+~zz", "+~zz"},
      {"q?\"<>|", "q+~3f+~22+~3c+~3e+~7c"},
      {"tab\there", "tab+~09here"},
      {"\x7f\xe9", "+~7f+~e9"},
      {"Data\\Cars\\con.veh", "Data\\Cars\\+~63on.veh"},  // paths keep their separators
      {"my aux.txt", "my aux.txt"},  // a device name counts only as a whole name
      {"Falcon\\car.veh", "Falcon\\car.veh"},
      {"/tmp/velora-7QAaUX/bacon.txt", "/tmp/velora-7QAaUX/bacon.txt"},
      {"C:con.txt", "C:+~63on.txt"},
      {"Data/nul", "Data/+~6eul"},
      {" !#$%&'(),-./:;=@[\\]^_`{}~", " !#$%&'(),-./:;=@[\\]^_`{}~"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeFileName(std::string_view(c.name)), c.escaped) << c.name;
    char buffer[64];
    EXPECT_TRUE(EscapeFileName(c.name, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, c.escaped) << c.name;
  }
}

TEST(FileNamesTest, UnescapeFormat) {
  struct Case {
    const char* escaped;
    const char* name;
  };
  // Decoded text is not decoded again: "+~2b~41" gives a plus followed by "~41" and stops there.
  // Digits of either case are accepted, and a sequence for the zero byte is dropped because it
  // would end a C string.
  const Case cases[] = {
      {"+~63on.txt", "con.txt"}, {"+~4", "+~4"},  {"a+~2Ab", "a*b"},
      {"+~zz", "+~zz"},          {"a+b", "a+b"},  {"x+~00y", "xy"},
      {"+~2b~41", "+~41"},       {"++~41", "+A"}, {"+~e9t+~e9", "\xe9t\xe9"},
      {"+~2e+~2e/x", "../x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnescapeFileName(std::string_view(c.escaped)), c.name) << c.escaped;
    char buffer[64];
    EXPECT_TRUE(UnescapeFileName(c.escaped, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, c.name) << c.escaped;
  }
}

TEST(FileNamesTest, RoundTripsArbitraryBytes) {
  std::string every;
  // Byte 0 is left out because it can't be part of a name. In this string the plus is followed by
  // a comma, so it forms no sequence by accident.
  for (int code = 1; code < 256; ++code) every += static_cast<char>(code);
  // A "+" followed by an escape-like tail is kept as it is, so every name
  // without such a tail comes back unchanged.
  for (const std::string& name : {every, std::string("prn.+aux+"), std::string("++~2g+~")}) {
    EXPECT_EQ(UnescapeFileName(EscapeFileName(name)), name);
  }
  const std::string escaped = EscapeFileName(every);
  for (char c : escaped) EXPECT_TRUE(IsSafeFileNameChar(c) || c == '+') << static_cast<int>(c);
  EXPECT_EQ(EscapeFileName(escaped), escaped);
}

TEST(FileNamesTest, BoundedBuffersTruncateSafely) {
  // Escaping leaves out pieces that do not fit and goes on with smaller ones.
  char buffer[8];
  // Size 5 leaves room for four characters and the terminator. After "ab" the four-character piece
  // for "*" no longer fits and is left out whole, but "c" and "d" still do.
  EXPECT_TRUE(EscapeFileName("ab*cdefgh", buffer, 5));
  EXPECT_STREQ(buffer, "abcd");
  // An existing sequence counts as one piece, so it is dropped and not cut in the middle.
  EXPECT_TRUE(EscapeFileName("x+~41yz", buffer, 4));
  EXPECT_STREQ(buffer, "xyz");
  EXPECT_FALSE(EscapeFileName("abc", buffer, 0));
  EXPECT_FALSE(EscapeFileName(nullptr, buffer, sizeof buffer));
  EXPECT_FALSE(EscapeFileName("abc", nullptr, 4));

  // Unescaping stops at a full buffer and reports it, keeping what fitted.
  EXPECT_FALSE(UnescapeFileName("abcdef", buffer, 4));
  EXPECT_STREQ(buffer, "abc");
  // A sequence needs room only for its decoded character, so "aA" and the terminator fill the
  // three bytes exactly.
  EXPECT_TRUE(UnescapeFileName("a+~41", buffer, 3));
  EXPECT_STREQ(buffer, "aA");
  EXPECT_FALSE(UnescapeFileName(nullptr, buffer, sizeof buffer));
}

TEST(FileNamesTest, Classification) {
  EXPECT_TRUE(IsSafeFileNameChar('a'));
  EXPECT_TRUE(IsSafeFileNameChar('Z'));
  EXPECT_TRUE(IsSafeFileNameChar('7'));
  for (char c : std::string("\"*+<>?|\x7f\x01\n")) EXPECT_FALSE(IsSafeFileNameChar(c)) << static_cast<int>(c);
  EXPECT_FALSE(IsSafeFileNameChar('\0'));

  // The name may be followed by a separator, and case doesn't matter, but another letter makes it
  // an ordinary name. Port numbers start at 1.
  EXPECT_TRUE(IsReservedDeviceName("aux"));
  EXPECT_TRUE(IsReservedDeviceName("Com3\\x"));
  EXPECT_TRUE(IsReservedDeviceName("nul/"));
  EXPECT_FALSE(IsReservedDeviceName("nulx"));
  EXPECT_FALSE(IsReservedDeviceName("COM0"));
  EXPECT_FALSE(IsReservedDeviceName(""));

  EXPECT_TRUE(IsEscapeSequence("+~aF"));
  EXPECT_FALSE(IsEscapeSequence("+~a"));
  EXPECT_FALSE(IsEscapeSequence("+-af"));
  EXPECT_FALSE(IsEscapeSequence("+~ag"));
}

TEST(FileNamesTest, Flatten) {
  struct Case {
    const char* text;
    const char* flat;
  };
  // Separators and dots become underscores, and the plus of an escape sequence becomes a minus, so
  // the flat name no longer decodes to anything. A plus outside a sequence stays.
  const Case cases[] = {
      {"Data\\Cars\\x+~2ay.veh", "Data_Cars_x-~2ay_veh"},
      {"a/b.c", "a_b_c"},
      {"+~2.", "+~2_"},  // not an escape sequence once flattened
      {"a+b", "a+b"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    FlattenFileName(text);
    EXPECT_EQ(text, c.flat);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", c.text);
    FlattenFileName(buffer);
    EXPECT_STREQ(buffer, c.flat);
  }
}

TEST(FileNamesTest, OutsideNamesStayInsideTheirBase) {
  struct Case {
    const char* name;
    const char* joined;  // null: refused
  };
  // A name is judged by its decoded form, but the joined path keeps the escaped form, so
  // "x+~41.txt" is not turned into "xA.txt". Backslashes come out as slashes. A device name is
  // refused here, not escaped as EscapeFileName would do.
  const Case cases[] = {
      {"skin.dds", "/base/skin.dds"},
      {"Cars\\a*b.veh", "/base/Cars/a+~2ab.veh"},
      {"x+~41.txt", "/base/x+~41.txt"},
      {"..\\secret", nullptr},
      {"Cars/../../secret", nullptr},
      {"/etc/passwd", nullptr},
      {"\\etc\\passwd", nullptr},
      {"C:\\Windows", nullptr},
      {"con.txt", nullptr},
      {"+~2e+~2e/x", nullptr},         // ".." once decoded
      {"+~2fetc+~2fpasswd", nullptr},  // absolute once decoded
      {"+~43:x", nullptr},
      {"a\nb", nullptr},
  };
  for (const Case& c : cases) {
    const auto joined = JoinFileNameInside("/base", c.name);
    if (c.joined == nullptr) {
      // The message may read the value, because it is evaluated only when the expectation fails,
      // and then there is one.
      EXPECT_FALSE(joined) << c.name << " -> " << *joined;
    } else {
      ASSERT_TRUE(joined) << c.name;
      EXPECT_EQ(*joined, c.joined);
    }
  }
}

}  // namespace
