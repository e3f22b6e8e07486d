// The engine text tokenizer over texts held in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/engine/enginefiledata.h"
#include "foundation/engine/enginetextparser.h"

namespace {

// Copies the characters of text without adding a line feed, so a test decides itself whether the
// last line has one.
EngineFileData FileOf(const std::string& text) {
  EngineFileData file(static_cast<std::int32_t>(text.size()));
  std::memcpy(file.data.get(), text.data(), text.size());
  return file;
}

// The parser positioned on the single line of text.
struct OneLine {
  // Adds the line feed and reads the line at once, so a test can query the parser straight away.
  // The text is a member next to the parser, so both live equally long.
  explicit OneLine(const std::string& text) : file(FileOf(text + "\n")) {
    parser.Attach(file);
    kind = parser.ReadLine();
  }
  EngineFileData file;
  EngineTextParser parser;
  std::int32_t kind;
};

// Compares the cleaned line and its kind for raw lines of many shapes.
TEST(EngineTextParserTest, Normalisation) {
  struct Case {
    const char* raw;
    const char* line;
    std::int32_t kind;
  };
  // Keys become upper case and values keep their case. Runs of blanks shrink to one, even inside
  // quotes, and blanks after the commas of a list vanish: "(1.0, 2.0, 3.0)" becomes
  // "(1.0,2.0,3.0)". A line that ends in a closing brace counts as a block end but keeps its text,
  // and there the key "Mesh" is not changed to upper case.
  const Case cases[] = {
      {"Pos = (1.0, 2.0, 3.0) // comment", "POS = (1.0,2.0,3.0)", EngineTextParser::kContent},
      {"\t  Texture=Road.dds\r", "TEXTURE=Road.dds", EngineTextParser::kContent},
      // The value of a single key keeps its case, blanks around "=" or not.
      {"Name = Mixed Case Value", "NAME = Mixed Case Value", EngineTextParser::kContent},
      {"Name=\"Quoted  Text\"", "NAME=\"Quoted Text\"", EngineTextParser::kContent},
      // Pairs: every key upper case, every value as written.
      {"Instance=Tree01 MeshFile=Tree.gmt  Visible=True", "INSTANCE=Tree01 MESHFILE=Tree.gmt VISIBLE=True",
       EngineTextParser::kContent},
      {"Label=\"Big Sign\" Colour=Red", "LABEL=\"Big Sign\" COLOUR=Red", EngineTextParser::kContent},
      {"Group = Fence Visible = yes", "GROUP = Fence VISIBLE = yes", EngineTextParser::kContent},
      {"bare keyword", "BARE KEYWORD", EngineTextParser::kContent},
      {"  }", "}", EngineTextParser::kBlockEnd},
      {"Mesh=(a) }", "Mesh=(a) }", EngineTextParser::kBlockEnd},
      {"// note", "", EngineTextParser::kComment},
      {"   ", "", EngineTextParser::kComment},
      {"", "", EngineTextParser::kComment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    OneLine one(c.raw);
    EXPECT_EQ(one.kind, c.kind);
    // The kind is both returned and kept in state; the two must agree.
    EXPECT_EQ(one.parser.state, c.kind);
    EXPECT_STREQ(one.parser.line, c.line);
  }
}

TEST(EngineTextParserTest, LinesToTheEnd) {
  EngineFileData file = FileOf("A=1\r\n\n}\nLast=2");
  EngineTextParser parser;
  parser.Attach(file);
  std::vector<std::pair<std::int32_t, std::string>> lines;
  // The limit of ten keeps a parser that never reports the end from hanging the test; five calls
  // are expected.
  for (int guard = 0; guard < 10; ++guard) {
    const std::int32_t kind = parser.ReadLine();
    lines.emplace_back(kind, parser.line);
    if (kind == EngineTextParser::kEnd) break;
  }
  // A last line without a line feed is returned, then the end.
  const std::vector<std::pair<std::int32_t, std::string>> expected = {
      {0, "A=1"}, {2, ""}, {1, "}"}, {0, "LAST=2"}, {3, ""}};
  EXPECT_EQ(lines, expected);
  // Reading on after the end is allowed and gives the end again.
  EXPECT_EQ(parser.ReadLine(), EngineTextParser::kEnd);

  EngineTextParser empty;
  EXPECT_EQ(empty.ReadLine(), EngineTextParser::kEnd);  // no text attached
}

TEST(EngineTextParserTest, OverlongLineIsCutAndSkipped) {
  // The line has 3002 characters. It is cut to kLineSize - 1, and the next call must return the
  // following line and not the rest of this one.
  EngineFileData file = FileOf("K=" + std::string(3000, 'v') + "\nNext=1\n");
  EngineTextParser parser;
  parser.Attach(file);
  EXPECT_EQ(parser.ReadLine(), EngineTextParser::kContent);
  EXPECT_EQ(std::strlen(parser.line), static_cast<std::size_t>(EngineTextParser::kLineSize - 1));
  EXPECT_EQ(parser.ReadLine(), EngineTextParser::kContent);
  EXPECT_STREQ(parser.line, "NEXT=1");
}

TEST(EngineTextParserTest, FindKey) {
  OneLine one("Shader = \"Road Surface\"");
  std::string out;
  // The key is found in any case and the value comes back without its quotes. "Road" fails below
  // because it stands in the value.
  EXPECT_TRUE(one.parser.FindKey("shader", &out));
  EXPECT_EQ(out, "Road Surface");
  EXPECT_FALSE(one.parser.FindKey("Road", &out));

  // A line without "=" is all key: upper case.
  OneLine colon("Group: Fences");
  // The separator is "=" unless another one is passed, so the same key is not found by the call
  // without ':'.
  EXPECT_TRUE(colon.parser.FindKey("group", &out, ':'));
  EXPECT_EQ(out, "FENCES");
  EXPECT_FALSE(colon.parser.FindKey("GROUP", &out));

  // Only the first key counts.
  OneLine pairs("A=1 B=2");
  EXPECT_FALSE(pairs.parser.FindKey("B", &out));
}

TEST(EngineTextParserTest, GetValues) {
  // The marker text shows which outputs were written: two pieces leave c as it was.
  std::string a = "untouched", b = "untouched", c = "untouched";
  OneLine textures("Texture=(a.dds,b.dds)");
  // Returns the number of pieces. They come back in upper case although the line itself keeps
  // "a.dds" as written.
  EXPECT_EQ(textures.parser.GetValues("TEXTURE", {&a, &b, &c}), 2);
  EXPECT_EQ(a, "A.DDS");
  EXPECT_EQ(b, "B.DDS");
  EXPECT_EQ(c, "untouched");

  OneLine spaced("Map = (One, two)");
  EXPECT_EQ(spaced.parser.GetValues("map", {nullptr, &b}), 2);  // a null output skips its piece
  EXPECT_EQ(b, "TWO");
  EXPECT_EQ(spaced.parser.GetValues("other", {&a}), 0);

  OneLine pairs("Instance=Tree MeshFile=(x.gmt,y.gmt) Visible=1");
  // Unlike FindKey, this finds a key that is not the first on the line.
  EXPECT_EQ(pairs.parser.GetValues("MESHFILE", {&a, &b}), 2);
  EXPECT_EQ(a, "X.GMT");
  EXPECT_EQ(b, "Y.GMT");

  OneLine many("List=(1,2,3,4,5,6,7,8,9,10)");
  // At most 8 of the ten pieces are counted, and the count does not depend on how many outputs are
  // passed.
  EXPECT_EQ(many.parser.GetValues("LIST", {&a}), 8);
  EXPECT_EQ(a, "1");
}

TEST(EngineTextParserTest, GetStrings) {
  std::string t1 = "x", t2 = "x", t3 = "x";
  int i1 = -1, i2 = -1;
  OneLine full("Skin=(body.dds,Spec.dds,3,4,extra.dds)");
  // The list fills the outputs in argument order: two texts, two numbers, one text. The result is
  // 1 for a key that was found and 0 otherwise, not a count.
  EXPECT_EQ(full.parser.GetStrings("SKIN", &t1, &t2, &i1, &i2, &t3), 1);
  EXPECT_EQ(t1, "BODY.DDS");
  EXPECT_EQ(t2, "SPEC.DDS");
  EXPECT_EQ(i1, 3);
  EXPECT_EQ(i2, 4);
  EXPECT_EQ(t3, "EXTRA.DDS");

  OneLine partial("Skin=(body.dds,spec.dds,7)");
  // Set again so that the empty text and the 0 below are known to come from this call and not from
  // the one before.
  t3 = "x";
  i2 = -1;
  EXPECT_EQ(partial.parser.GetStrings("SKIN", &t1, &t2, &i1, &i2, &t3), 1);
  EXPECT_EQ(i1, 7);
  EXPECT_EQ(i2, 0);
  EXPECT_EQ(t3, "");  // emptied once the key is found

  EXPECT_EQ(partial.parser.GetStrings("NONE", &t1, &t2, &i1, &i2, &t3), 0);
}

TEST(EngineTextParserTest, GetIntAndStrings) {
  OneLine one("Lod=(3,near.gmt,far.gmt) Other=1");
  int value = 0;
  std::string a, b;
  // The number counts as a piece, so one number and two texts give 3.
  EXPECT_EQ(one.parser.GetIntAndStrings("LOD", &value, {&a, &b}), 3);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(a, "NEAR.GMT");
  EXPECT_EQ(b, "FAR.GMT");
  EXPECT_EQ(one.parser.GetIntAndStrings("MISSING", &value, {&a}), 0);
}

TEST(EngineTextParserTest, NumberReaders) {
  struct Case {
    const char* raw;
    const char* key;
    bool skipSeparators;
    int wanted;
    int result;
    std::vector<int> values;
  };
  // A key that is found gives the number of wanted values plus one, even when the line has fewer:
  // four wanted from "(1,2)" give 5 and the values 1, 2, 0, 0. With skipSeparators the first
  // character after "=" is passed over, which suits "(5)" but loses the 5 of "Count=5". Numbers
  // that are too large stop at the highest int.
  const Case cases[] = {
      {"Count=5", "count", false, 1, 2, {5}},
      {"Count=5", "COUNT", true, 1, 2, {0}},  // the first character is skipped
      {"Count=(5)", "COUNT", true, 1, 2, {5}},
      {"Size=(1,-2,3)", "SIZE", false, 3, 4, {1, -2, 3}},
      {"Size=(1,2)", "SIZE", true, 4, 5, {1, 2, 0, 0}},  // missing numbers read as 0
      {"A=1 Size=(7,8) B=2", "size", true, 2, 3, {7, 8}},
      {"Size=(99999999999)", "SIZE", true, 1, 2, {2147483647}},
      {"Size=(1,2)", "Other", true, 2, 0, {-9, -9}},  // absent: the targets stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    OneLine one(c.raw);
    one.parser.skipSeparators = c.skipSeparators;
    int v[4] = {-9, -9, -9, -9};
    // Targets beyond the wanted number stay null, and the expected result leaves them out of the
    // count.
    int* p[4] = {};
    for (int i = 0; i < c.wanted; ++i) p[i] = &v[i];
    EXPECT_EQ(one.parser.GetInts(c.key, p[0], p[1], p[2], p[3]), c.result);
    EXPECT_EQ(std::vector<int>(v, v + c.wanted), c.values);
  }

  OneLine floats("Pos = (1.5, -2.25, 3)");
  float x = 0, y = 0, z = 0;
  EXPECT_EQ(floats.parser.GetFloats("POS", &x, &y, &z), 4);
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, -2.25f);
  EXPECT_EQ(z, 3.0f);
  EXPECT_EQ(floats.parser.GetFloats("NONE", &x), 0);
  EXPECT_EQ(x, 1.5f);  // unchanged

  OneLine notNumber("F=(nan)");
  // The key is there, so the result is 2 as for any single value, but "nan" is stored as 0.
  EXPECT_EQ(notNumber.parser.GetFloats("F", &x), 2);
  EXPECT_EQ(x, 0.0f);
}

TEST(EngineFileDataTest, SequentialReading) {
  EngineFileData file = FileOf("abcdef");
  // All zero, so the four bytes read form a terminated string.
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 4), 4);
  EXPECT_STREQ(buffer, "abcd");
  // Only two of the six bytes are left. A short read is no error, and the next one returns 0.
  EXPECT_EQ(file.Read(buffer, 4), 2);
  EXPECT_EQ(file.Read(buffer, 4), 0);
  // Seek returns the new position, kept between 0 and the size: 6 - 2 = 4, then 4 - 10 stops at 0,
  // and 100 stops at 6.
  EXPECT_EQ(file.Seek(2, EngineFileData::kBackFromEnd), 4);
  EXPECT_EQ(file.Seek(-10, EngineFileData::kFromCurrent), 0);
  EXPECT_EQ(file.Seek(100, EngineFileData::kFromStart), 6);
  // Text gives the whole contents, although the position now stands at the end.
  EXPECT_STREQ(file.Text(), "abcdef");
}

}  // namespace
