/*
 * Checks a configuration line that is normalised in place and then asked for values by key. The
 * tests normalise a line before they query it, because that step cuts comments, folds case and
 * tells content from blank lines and block ends. The getters report through their result whether
 * the read succeeded, and the tables start targets at marker values to show which were left alone.
 * Towards the end the same calls run over a whole file, plain and enciphered, and the prediction
 * of ReadsBackBare is held against real reads.
 */
#include "foundation/text/configline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "foundation/text/string.h"
#include "foundation/text/textreader.h"
#include "tempfolder.h"

namespace {

// A line as a reader hands it over, normalised.
ConfigLine Normalised(const std::string& text, int* kind = nullptr) {
  ConfigLine line;
  // Copies at most one byte less than the buffer holds, so longer text is cut and cannot overrun
  // it.
  std::strncpy(line.line, text.c_str(), sizeof line.line - 1);
  const int found = line.Normalise();
  if (kind != nullptr) *kind = found;
  return line;
}

TEST(ConfigLineTest, NormaliseCutsCommentsFoldsCaseAndClassifies) {
  struct Case {
    const char* text;
    const char* line;
    int kind;
  };
  // Blanks go only inside parentheses: "Key = 5" keeps its own, while "( 1.0, 2.5 ,3 )" closes up.
  // Quoted text keeps both its case and its slashes. A brace ends a block only when nothing but
  // white space surrounds it: "} // end" leaves the same "}" but counts as content.
  const Case cases[] = {
      {"Pos=( 1.0, 2.5 ,3 ) // note", "POS=(1.0,2.5,3)", ConfigLine::kContent},
      {"Key = 5", "KEY = 5", ConfigLine::kContent},
      {"  \t// only a comment", "", ConfigLine::kComment},
      {"", "", ConfigLine::kEmpty},
      {"  \t \r\n", "", ConfigLine::kEmpty},
      {"}", "}", ConfigLine::kBlockEnd},
      {"  }\r\n", "}", ConfigLine::kBlockEnd},
      {"} // end", "}", ConfigLine::kContent},
      {"X=1 // note", "X=1", ConfigLine::kContent},
      {"Name=\"Mixed Case // kept\" // cut", "NAME=\"Mixed Case // kept\"", ConfigLine::kContent},
      {"Name=\"open quote\r\n", "NAME=\"open quote", ConfigLine::kContent},
      {"a=b\r\n", "A=B", ConfigLine::kContent},
      {"Vec=(1, (2, 3 ))  ", "VEC=(1,(2,3))", ConfigLine::kContent},
      {"Path=a/b c/ /d", "PATH=A/B C/ /D", ConfigLine::kContent},
      {"Name=Tab\tInside", "NAME=TAB\tINSIDE", ConfigLine::kContent},
      {"{", "{", ConfigLine::kContent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int kind = -1;
    const ConfigLine line = Normalised(c.text, &kind);
    EXPECT_STREQ(line.line, c.line);
    EXPECT_EQ(kind, c.kind);
  }
}

TEST(ConfigLineTest, NormaliseStaysInsideAnUnterminatedBuffer) {
  ConfigLine line;
  std::memset(line.line, 'a', sizeof line.line);  // no terminating zero
  EXPECT_EQ(line.Normalise(), ConfigLine::kContent);
  // The last letter gives way to the terminator, so a full buffer ends up one character shorter.
  EXPECT_EQ(std::strlen(line.line), static_cast<std::size_t>(ConfigLine::kSize - 1));
  EXPECT_EQ(line.line[0], 'A');
}

TEST(ConfigLineTest, GetIntsFindsKeysAndReportsPartialValues) {
  constexpr int kUnset = -99;
  struct Case {
    const char* text;
    const char* name;
    int count;  // targets given
    bool result;
    std::vector<int> values;  // kUnset: left unchanged
  };
  // A blank before the equals sign hides the key, so "Key = 5" finds nothing. Reading stops at the
  // first value that isn't a number: (1,x,3) gives 1 and never reaches the 3. Surplus values are
  // ignored, fractions are dropped, and a number too large for 32 bits is refused rather than held
  // at the limit.
  const Case cases[] = {
      {"Key=5", "key", 1, true, {5}},
      {"KEY=5", "Key", 1, true, {5}},
      {"Key = 5", "key", 1, false, {kUnset}},
      {"Pos=(1, 2, 3)", "pos", 3, true, {1, 2, 3}},
      {"Pos=(1,2)", "pos", 3, false, {1, 2, kUnset}},
      {"Pos=(1,x,3)", "pos", 3, false, {1, kUnset, kUnset}},
      {"Pos=(1,2,3,4,5)", "pos", 4, true, {1, 2, 3, 4}},
      {"Pos=(9,8)", "pos", 1, true, {9}},
      {"Count=7", "count", 1, true, {7}},
      {"Count=(7)", "count", 1, true, {7}},
      {"Count=+7", "count", 1, true, {7}},
      {"Count=-7", "count", 1, true, {-7}},
      {"Count=7.9", "count", 1, true, {7}},
      {"A=1 B=2 C=3", "B", 1, true, {2}},
      {"A=1 B=2 C=3", "c", 1, true, {3}},
      {"A=1 B=2 C=3", "D", 1, false, {kUnset}},
      {"Count=", "count", 1, false, {kUnset}},
      {"Count=abc", "count", 1, false, {kUnset}},
      {"Count=99999999999", "count", 1, false, {kUnset}},
      {"Count=(2147483647,-2147483648)", "count", 2, true, {2147483647, -2147483647 - 1}},
      {"Count=7 // seven", "count", 1, true, {7}},
      {"// Count=7", "count", 1, false, {kUnset}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.name);
    ConfigLine line = Normalised(c.text);
    std::int32_t values[4] = {kUnset, kUnset, kUnset, kUnset};
    std::int32_t* targets[4] = {};
    // Targets beyond the count stay null, which tells GetInts how many values the row wants.
    for (int i = 0; i < c.count; ++i) targets[i] = &values[i];
    EXPECT_EQ(line.GetInts(c.name, targets[0], targets[1], targets[2], targets[3]), c.result);
    EXPECT_EQ(std::vector<int>(values, values + c.count), c.values);
  }
}

TEST(ConfigLineTest, NullTargetsCountUpToTheLastOneGiven) {
  ConfigLine line = Normalised("Pos=(1,2,3)");
  std::int32_t first = 0;
  std::int32_t third = 0;
  // The null in the middle still uses up the 2, so the third target gets 3 and not 2.
  EXPECT_TRUE(line.GetInts("POS", &first, nullptr, &third));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(third, 3);
  // With no target at all the call fails, even though the key is there.
  EXPECT_FALSE(line.GetInts("POS", nullptr));

  bool flags[3] = {false, true, false};
  // Any number other than zero reads as true, the negative one included.
  ConfigLine bools = Normalised("Flags=(1,0,-2)");
  EXPECT_TRUE(bools.GetBools("flags", &flags[0], &flags[1], &flags[2]));
  EXPECT_TRUE(flags[0]);
  EXPECT_FALSE(flags[1]);
  EXPECT_TRUE(flags[2]);
  EXPECT_FALSE(bools.GetBools("flags", nullptr));
  // Starts as true, so the false below must have been written by the call.
  bool single = true;
  ConfigLine zero = Normalised("Flag=0");
  EXPECT_TRUE(zero.GetBools("flag", &single));
  EXPECT_FALSE(single);
}

TEST(ConfigLineTest, FloatAndDoubleGettersReadEveryForm) {
  ConfigLine line = Normalised("Pos=( 1.5, -2.25 , 3e2 )");
  double d[3] = {};
  EXPECT_TRUE(line.GetDoubles("pos", &d[0], &d[1], &d[2]));
  EXPECT_EQ(d[0], 1.5);
  EXPECT_EQ(d[1], -2.25);
  EXPECT_EQ(d[2], 300.0);
  float f[2] = {};
  // Two targets for three values: the surplus 3e2 doesn't make the call fail.
  EXPECT_TRUE(line.GetFloats("pos", &f[0], &f[1]));
  EXPECT_EQ(f[1], -2.25f);

  ConfigLine eight = Normalised("Gears=(1,2,3,4,5,6,7,8.5)");
  float g[8] = {};
  // The long getters take eight targets; the ordinary one below reads the first four from the same
  // line.
  EXPECT_TRUE(eight.GetFloatsLong("gears", &g[0], &g[1], &g[2], &g[3], &g[4], &g[5], &g[6], &g[7]));
  EXPECT_EQ(g[7], 8.5f);
  double h[8] = {};
  EXPECT_TRUE(eight.GetDoublesLong("gears", &h[0], &h[1], &h[2], &h[3], &h[4], &h[5], &h[6], &h[7]));
  EXPECT_EQ(h[6], 7.0);
  EXPECT_TRUE(eight.GetDoubles("gears", &h[0], &h[1], &h[2], &h[3]));

  ConfigLine bare = Normalised("Mass=.5");
  double mass = 0;
  EXPECT_TRUE(bare.GetDoubles("mass", &mass));
  EXPECT_EQ(mass, 0.5);

  // Numbers that would poison a simulation never read.
  for (const char* text : {"Mass=nan", "Mass=inf", "Mass=(-inf)", "Mass=1e999"}) {
    SCOPED_TRACE(text);
    ConfigLine bad = Normalised(text);
    // Both targets start at 4 and must still hold it after a refused read. The last text is a
    // well-formed number, but 1e999 lies beyond the range of a double.
    double value = 4.0;
    float single = 4.0f;
    EXPECT_FALSE(bad.GetDoubles("mass", &value));
    EXPECT_FALSE(bad.GetFloats("mass", &single));
    EXPECT_EQ(value, 4.0);
    EXPECT_EQ(single, 4.0f);
  }
}

TEST(ConfigLineTest, GetStringTakesTheFirstPairAndQuotedText) {
  struct Case {
    const char* text;
    const char* name;
    std::optional<std::string> value;  // nothing: false
  };
  // GetString looks only at the first pair of a line, so B isn't found in "A=1 B=2", and an
  // unquoted value runs to the end of the line, giving "1 B=2" for A. Empty quotes count as no
  // value. Unquoted text comes back in upper case, as normalising left it.
  const Case cases[] = {
      {"Name=\"Mixed Case\"", "name", "Mixed Case"},
      {"Name=Mixed", "name", "MIXED"},
      {"Name=\"\"", "name", std::nullopt},
      {"Name=", "name", std::nullopt},
      {"A=1 B=2", "B", std::nullopt},
      {"A=1 B=2", "a", "1 B=2"},
      {"Other=x", "name", std::nullopt},
      {"Name=\"a // b\" // c", "name", "a // b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ConfigLine line = Normalised(c.text);
    char out[64] = "unchanged";
    String text("unchanged");
    EXPECT_EQ(line.GetString(c.name, out), c.value.has_value());
    // The overload for String has to agree with the one for a character buffer in every row.
    EXPECT_EQ(line.GetString(c.name, text), c.value.has_value());
    EXPECT_EQ(std::string(out), c.value.value_or("unchanged"));
    EXPECT_EQ(std::string(text.Text()), c.value.value_or("unchanged"));
  }

  ConfigLine line = Normalised("Name=\"abcdef\"");
  // Room for three characters and the terminator: the text is cut to fit and the call still
  // succeeds.
  char small[4];
  EXPECT_TRUE(line.GetString("name", small));
  EXPECT_STREQ(small, "abc");
}

TEST(ConfigLineTest, GetDoublesModifiedAdjustsTheCurrentValue) {
  struct Case {
    const char* text;
    bool result;
    double value;
  };
  // Every row starts from 100, so "Mass+=10" gives 110 and "MASS/=4" gives 25, while a plain
  // equals sign replaces the value. Division by zero, a missing number and a longer key such as
  // MASSX all fail and leave 100.
  const Case cases[] = {
      {"MASS=7", true, 7.0},      {"Mass+=10", true, 110.0},  {"MASS*=2", true, 200.0},
      {"MASS-=5", true, 95.0},    {"MASS/=4", true, 25.0},    {"MASS/=0", false, 100.0},
      {"OTHER+=5", false, 100.0}, {"MASSX+=5", false, 100.0}, {"MASS+=", false, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ConfigLine line = Normalised(c.text);
    double mass = 100.0;
    EXPECT_EQ(line.GetDoublesModified("mass", &mass), c.result);
    EXPECT_EQ(mass, c.value);
  }

  ConfigLine pair = Normalised("Pos+=(1,2)");
  double x = 10.0;
  double y = 20.0;
  // Each value changes its own target: 10 + 1 and 20 + 2.
  EXPECT_TRUE(pair.GetDoublesModified("POS", &x, &y));
  EXPECT_EQ(x, 11.0);
  EXPECT_EQ(y, 22.0);
  // A value missing from the file leaves its target as it was (not doubled);
  // the key was found all the same.
  ConfigLine partial = Normalised("Pos+=(1)");
  EXPECT_TRUE(partial.GetDoublesModified("POS", &x, &y));
  EXPECT_EQ(x, 12.0);
  EXPECT_EQ(y, 22.0);
}

TEST(ConfigLineTest, GetStringPairSplitsAtTheComma) {
  ConfigLine line = Normalised("Pair=\"one\",two Other=x");
  char first[8] = "-";
  char second[8] = "-";
  EXPECT_TRUE(line.GetStringPair("pair", first, second));
  // Unlike GetString, the pair getter hands back the quotes and folds the text inside them to
  // upper case.
  EXPECT_STREQ(first, "\"ONE\"");
  // The second part ends at the blank, so the next pair on the line isn't taken in.
  EXPECT_STREQ(second, "TWO");

  ConfigLine single = Normalised("Pair=alone");
  char kept[8] = "kept";
  // Without a comma only the first part is written; the call succeeds because the key was found.
  EXPECT_TRUE(single.GetStringPair("PAIR", first, kept));
  EXPECT_STREQ(first, "ALONE");
  EXPECT_STREQ(kept, "kept");
  // Empty buffers leave nowhere to write, and the result still tells whether the key exists.
  EXPECT_TRUE(single.GetStringPair("PAIR", {}, {}));
  EXPECT_FALSE(single.GetStringPair("missing", first, kept));

  ConfigLine longer = Normalised("Pair=abcdefghijk,x");
  EXPECT_TRUE(longer.GetStringPair("pair", first, second));
  // Eight bytes hold seven letters and the terminator.
  EXPECT_STREQ(first, "ABCDEFG");
}

TEST(ConfigLineTest, IsKeyComparesTheWholeLine) {
  const ConfigLine line = Normalised("[ Section ]");
  EXPECT_TRUE(line.IsKey("[ section ]"));
  // The start of a line isn't enough; the closing bracket has to match too.
  EXPECT_FALSE(line.IsKey("[ section"));
  EXPECT_FALSE(line.IsKey(nullptr));
}

// The readers' loop over a whole file, plain and enciphered.
TEST(ConfigLineTest, ReaderLoopTakesValuesFromContentLinesOnly) {
  // Seven lines, of which the comment and the blank one don't count as content. The last has no
  // line end, so the reader must hand it over all the same.
  const std::string text =
      "// vehicle settings\r\n"
      "Name=\"Test Car\"\r\n"
      "\r\n"
      "Mass=1200 Drag=0.35\r\n"
      "Pos=( 0.5, 1.0, -2 ) // centre\r\n"
      "Mass+=100\r\n"
      "Colour=(255,0,0)";
  TempFolder folder;
  for (bool ciphered : {false, true}) {
    SCOPED_TRACE(ciphered ? "ciphered" : "plain");
    const std::string name = folder / "car.txt";
    if (ciphered) {
      TextReader writer;
      // The 77 must match the one given to the reader below, which opens the plain file with it as
      // well.
      ASSERT_TRUE(writer.OpenWrite(name, FileStream::kBackEndStandard, 77, false, false));
      ASSERT_TRUE(writer.WriteText(text.c_str()));
      ASSERT_TRUE(writer.Close());
    } else {
      WriteWholeFile(name, text);
    }
    TextReader reader;
    ASSERT_TRUE(reader.Open(name, 77, false));
    char carName[32] = "";
    double mass = 0.0;
    double drag = 0.0;
    double pos[3] = {};
    std::int32_t colour[3] = {};
    int contentLines = 0;
    ConfigLine line;
    // One line object is reused for the whole file; a null from ReadLine ends the loop.
    while (reader.ReadLine(line.line, ConfigLine::kSize) != nullptr) {
      if (line.Normalise() != ConfigLine::kContent) continue;
      ++contentLines;
      line.GetString("Name", carName);
      // Every getter is tried on every content line, so a key that is absent must leave its
      // variable as earlier lines set it.
      line.GetDoubles("Mass", &mass);
      line.GetDoubles("Drag", &drag);
      // On "Mass=1200" this stores the same 1200 once more. On "Mass+=100" the plain getter above
      // finds no match and this one adds, giving 1300.
      line.GetDoublesModified("Mass", &mass);
      line.GetDoubles("Pos", &pos[0], &pos[1], &pos[2]);
      line.GetInts("Colour", &colour[0], &colour[1], &colour[2]);
    }
    EXPECT_EQ(contentLines, 5);
    EXPECT_STREQ(carName, "Test Car");
    EXPECT_EQ(mass, 1300.0);
    EXPECT_EQ(drag, 0.35);
    EXPECT_EQ(pos[2], -2.0);
    EXPECT_EQ(colour[0], 255);
  }
}

}  // namespace

namespace {

// ReadsBackBare says exactly whether "KEY=text" gives the text back.
TEST(ConfigLineTest, ReadsBackBareMatchesWhatAReadGives) {
  // No expected answers are listed, because the loop finds them by a real read. "Alder" comes back
  // as "ALDER" and so differs, and "A (B C)" loses the blank inside its parentheses.
  const char* const texts[] = {"GAMEDATA\\TRACKS\\ALDER", "Alder", "ALDER\v", "ALDER\f", " ALDER", "ALDER ",
                               "A B",  "A//B", "A (B C)", "A(B)", "1.5", "A\"B", "\tA"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ConfigLine line = Normalised(std::string("KEY=") + text);
    // As large as a whole line, so a difference can't come from a value cut short.
    char read[ConfigLine::kSize] = {};
    // A read that fails counts as not giving the text back.
    const bool same = line.GetString("KEY", std::span<char>(read)) && std::string(read) == text;
    EXPECT_EQ(ConfigLine::ReadsBackBare(text), same);
  }
}

}  // namespace
